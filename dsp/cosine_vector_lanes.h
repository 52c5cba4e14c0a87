// Vectors of doubles as a lane set for the cosine's steps (cosine_lanes.h),
// on GCC's vector extensions, and the vector cosine built from them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dsp/cosine.h"
#include "dsp/cosine_lanes.h"

namespace tremolo::dsp::cosine_lanes {

template <int kWidth>
struct VectorTypes;

// Two lanes still load and store their floats in a 128-bit vector, of
// which they use the low half: an 8-byte vector would live in MMX
// registers on i686.
template <>
struct VectorTypes<2> {
    typedef double Doubles __attribute__((vector_size(16)));
    typedef uint64_t Bits __attribute__((vector_size(16)));
    typedef float Floats __attribute__((vector_size(16)));
};

template <>
struct VectorTypes<4> {
    typedef double Doubles __attribute__((vector_size(32)));
    typedef uint64_t Bits __attribute__((vector_size(32)));
    typedef float Floats __attribute__((vector_size(16)));
};

template <>
struct VectorTypes<8> {
    typedef double Doubles __attribute__((vector_size(64)));
    typedef uint64_t Bits __attribute__((vector_size(64)));
    typedef float Floats __attribute__((vector_size(32)));
};

// Isa, of internal linkage in the file that compiles it, supplies over
// whole vectors of Isa::kWidth lanes what the vector extensions do not
// express well: SignBits(v), the lanes' sign bits as an integer;
// MultiplyLow32(a, b), the unsigned products of the low halves; the
// conversions ToDoubles(floats) and ToFloats(doubles), and where it has
// it WholeToDoubles(bits), of unsigned 64-bit lanes rounded to nearest;
// and, where kFused says it has them, the fused MultiplyAdd(a, b, c) =
// a * b + c and NegatedMultiplyAdd(a, b, c) = c - a * b, each rounded once.
template <class Isa>
struct VectorLanes : VectorTypes<Isa::kWidth> {
    static constexpr int kWidth = Isa::kWidth;
    using Types = VectorTypes<kWidth>;
    using typename Types::Doubles, typename Types::Bits, typename Types::Floats;

    // Over masks whose lanes say yes by their sign bit, as comparisons' do.
    template <class Mask>
    [[gnu::always_inline]] static int SignBits(Mask m) { return Isa::SignBits(m); }
    template <class Mask>
    [[gnu::always_inline]] static bool Any(Mask m) { return Isa::SignBits(m) != 0; }
    template <class Mask>
    [[gnu::always_inline]] static bool All(Mask m) { return Isa::SignBits(m) == (1 << kWidth) - 1; }
    [[gnu::always_inline]] static uint64_t First(Bits bits) { return bits[0]; }
    [[gnu::always_inline]] static Bits MultiplyLow32(Bits a, Bits b) { return Isa::MultiplyLow32(a, b); }
    [[gnu::always_inline]] static Doubles ToDoubles(Floats f) { return Isa::ToDoubles(f); }
    [[gnu::always_inline]] static Floats ToFloats(Doubles d) { return Isa::ToFloats(d); }

    // a / b rounded to nearest, for whole numbers 0 <= a, b < 2^32 with
    // reciprocal = 1 / b rounded. Fused: q = a * reciprocal lies within 2
    // units in the last place of a / b, the fused a - b * q is exact, and
    // q + (a - b * q) * reciprocal, before its one rounding, differs from
    // a / b by at most 2^-52 units. a / b lies further than 2^-34 units
    // from a point halfway between doubles, since a / b = n / 2^k with odd
    // n of 54 bits would need a >= n > 2^32: it rounds as a / b does.
    [[gnu::always_inline]] static Doubles Quotient(Doubles a, Doubles b, Doubles reciprocal) {
        if constexpr (Isa::kFused) {
            const Doubles q = a * reciprocal;
            return Isa::MultiplyAdd(Isa::NegatedMultiplyAdd(q, b, a), reciprocal, q);
        } else {
            return a / b;
        }
    }
    static constexpr bool kFused = Isa::kFused;
    [[gnu::always_inline]] static Doubles ProductError(Doubles a, double b, Doubles product) {
        return Isa::MultiplyAdd(a, Doubles{} + b, -product);
    }
    // Fused, one instruction instead of two, with the same result.
    [[gnu::always_inline]] static Doubles LessExact(Doubles a, Doubles n, double piece) {
        if constexpr (Isa::kFused)
            return Isa::NegatedMultiplyAdd(n, Doubles{} + piece, a);
        else
            return a - n * piece;
    }

    // A whole vector's floats from memory and back. Two lanes' floats move
    // as one double: copied as bytes on i686 they would pass through two
    // 32-bit registers and the stack, and the vector load after the two
    // stores could not take its bytes from them (a stall of about a dozen
    // cycles, every vector).
    [[gnu::always_inline]] static Floats LoadFloats(const float* samples) {
        Floats f{};
        if constexpr (sizeof(float) * kWidth == sizeof(double)) {
            double d;
            __builtin_memcpy(&d, samples, sizeof d);
            f = __builtin_bit_cast(Floats, Doubles{d});
        } else {
            __builtin_memcpy(&f, samples, sizeof f);
        }
        return f;
    }
    [[gnu::always_inline]] static void StoreFloats(float* samples, Floats f) {
        if constexpr (sizeof(float) * kWidth == sizeof(double)) {
            const double d = __builtin_bit_cast(Doubles, f)[0];
            __builtin_memcpy(samples, &d, sizeof d);
        } else {
            __builtin_memcpy(samples, &f, sizeof f);
        }
    }

    // Where the instruction set converts 64-bit whole numbers, it does;
    // elsewhere either half converts exactly (2^52 + h has h in its low
    // bits), and one rounded addition of exact terms rounds like a direct
    // conversion.
    [[gnu::always_inline]] static Doubles ToDouble(Bits bits) {
        if constexpr (requires { Isa::WholeToDoubles(bits); }) return Isa::WholeToDoubles(bits);
        const Doubles high = DoublesOf<VectorLanes>((bits >> 32) | kTwoTo52Bits) - 0x1p52;
        const Doubles low = DoublesOf<VectorLanes>((bits & 0xFFFFFFFFu) | kTwoTo52Bits) - 0x1p52;
        return high * 0x1p32 + low;
    }

    [[gnu::always_inline]] static Doubles LaneIndices() {
        Doubles indices{};
        for (int i = 0; i < kWidth; ++i) indices[i] = i;
        return indices;
    }
};

// Vectors whose lanes need different reductions, or are not finite.
template <class L>
[[gnu::noinline, gnu::cold]] typename L::Doubles CosineLaneByLane(typename L::Doubles x) {
    typename L::Doubles result;
    for (int i = 0; i < L::kWidth; ++i) result[i] = Cosine(x[i]);
    return result;
}

// How many vectors a chunk has at most, and a set of them, one bit each.
inline constexpr uint32_t kChunkVectors = 64;
using VectorSet = uint64_t;
static_assert(kChunkVectors <= 64);

[[gnu::always_inline]] inline VectorSet VectorBit(uint32_t v) { return VectorSet{1} << v; }
// By halves: on i686 a count over 64 bits is a call into the compiler's
// runtime.
[[gnu::always_inline]] inline uint32_t FirstVector(VectorSet set) {
    const auto low = static_cast<uint32_t>(set);
    return low != 0 ? static_cast<uint32_t>(__builtin_ctz(low))
                    : 32 + static_cast<uint32_t>(__builtin_ctz(static_cast<uint32_t>(set >> 32)));
}

// A chunk's arguments reduced: the quadrants and what remains of them.
template <class L>
struct ReducedChunk {
    Bits<L> quadrant[kChunkVectors];
    Doubles<L> hi[kChunkVectors], lo[kChunkVectors];
    // Every lane in the quadrant of the first, so that one kernel and one
    // sign serve them all.
    bool oneQuadrant = false;
    VectorSet laneByLane = 0;  // vectors that take Cosine lane by lane, one bit each
};

// The vectors of the mask whose lanes all need the large reduction in one
// binade take it together, binade by binade (one window of 2/pi, usually
// one for all), in a pass for each of its steps. Returns the others.
template <class L>
VectorSet ReduceLargeVectors(const Doubles<L>* x, VectorSet mask, ReducedChunk<L>& chunk) {
    uint64_t binades[kChunkVectors];
    VectorSet uniform = 0;
    for (VectorSet m = mask; m != 0; m &= m - 1) {
        const uint32_t v = FirstVector(m);
        const Doubles<L> a = Magnitude<L>(x[v]);
        const Doubles<L> binade = Binade<L>(a);
        binades[v] = BitsOf<L>(binade)[0];
        // Masks combined bit by bit: && would test each 64-bit lane for
        // zero, which SSE2 cannot, and on i686 goes through the stack.
        uniform |= VectorSet{L::All((a >= kMediumLimit) & (a < HUGE_VAL) & (binade == binade[0]))} << v;
    }
    LargeFraction<L> fraction[kChunkVectors];
    for (VectorSet left = uniform; left != 0;) {
        const uint64_t binade = binades[FirstVector(left)];
        const TwoOverPiWindow<L> window = WindowFor<L>(Magnitude<L>(x[FirstVector(left)]));
        for (VectorSet m = left; m != 0; m &= m - 1) {
            const uint32_t v = FirstVector(m);
            if (binades[v] != binade) continue;
            fraction[v] = FractionOfLarge<L>(Magnitude<L>(x[v]), window);
            left &= ~VectorBit(v);
        }
    }
    for (VectorSet m = uniform; m != 0; m &= m - 1) {
        const uint32_t v = FirstVector(m);
        const Reduced<L> r = ReducedFromFraction<L>(fraction[v]);
        chunk.quadrant[v] = r.quadrant, chunk.hi[v] = r.hi, chunk.lo[v] = r.lo;
    }
    return mask & ~uniform;
}

// Below which a remainder's magnitude shows that the reduction, after one
// piece of pi/2 or (kTwoPieces) two, has cancelled leading bits of x
// (CancelledBelow), for x of the given binade.
template <bool kTwoPieces>
inline constexpr double kCancellationScale = kTwoPieces ? 0x1p-49 : 0x1p-16;

// The reduction of a whole vector without a branch, as MediumRemains does it
// where it subtracts one piece of pi/2 (kTwoPieces false) or, from 2^16 on,
// two, for n the lanes' quadrants and `cancelled` the lanes' limit of
// cancellation. Returns by sign bit the lanes that MediumRemains would take
// further, or, unless kInRange says that none does, that lie outside the
// range.
template <class L, bool kTwoPieces, bool kInRange>
[[gnu::always_inline]] inline auto QuickRemains(Doubles<L> a, Doubles<L> n, Doubles<L> cancelled,
                                                Remains<L>& remains) {
    Remainder<L> rest = FirstPiece<L>(a, n);
    if constexpr (kTwoPieces) rest = SubtractNextPiece<L>(rest, n, kPiOver2Piece2, kPiOver2Tail2);
    remains = RemainsOf<L>(rest);
    const auto further = Magnitude<L>(rest.hi) < cancelled;
    if constexpr (kInRange) return further;
    const auto inRange = kTwoPieces ? (a >= kAlwaysSecondPiece) & (a < kMediumLimit) : a < kMediumLimit;
    return further | ~inRange;
}

// An argument's quadrant, the first step of its reduction.
template <class L>
[[gnu::always_inline]] inline Bits<L> QuadrantOf(Doubles<L> x) {
    return BitsOf<L>(ShiftedQuadrants<L>(Magnitude<L>(x)));
}

// Each vector's own quadrants, put in the chunk, and its lanes' binades.
template <class L, bool kTwoPieces>
struct OwnQuadrants {
    const ReducedChunk<L>& chunk;
    [[gnu::always_inline]] Doubles<L> N(uint32_t v) const { return DoublesOf<L>(chunk.quadrant[v]) - kRoundShift; }
    [[gnu::always_inline]] Doubles<L> Cancelled(Doubles<L> a) const {
        return Binade<L>(a) * kCancellationScale<kTwoPieces>;
    }
};

// One quadrant and one binade for every lane of the chunk.
template <class L>
struct SharedQuadrant {
    Doubles<L> n, cancelled;
    [[gnu::always_inline]] Doubles<L> N(uint32_t) const { return n; }
    [[gnu::always_inline]] Doubles<L> Cancelled(Doubles<L>) const { return cancelled; }
};

// For the common cases what remains of every argument, the quadrants as
// Quadrants gives them. Returns the vectors left to others, one bit each.
template <class L, bool kTwoPieces, bool kInRange, class Quadrants>
[[gnu::always_inline]] inline VectorSet QuickReductions(const Doubles<L>* x, uint32_t vectors,
                                                        const Quadrants& quadrants, ReducedChunk<L>& chunk) {
    VectorSet left = 0;
#pragma GCC unroll 4
    for (uint32_t v = 0; v < vectors; ++v) {
        Remains<L> r;
        const Doubles<L> a = Magnitude<L>(x[v]);
        if (L::Any(QuickRemains<L, kTwoPieces, kInRange>(a, quadrants.N(v), quadrants.Cancelled(a), r)))
            [[unlikely]] {
            // A branch, which is cheaper here than the compiler's flag arithmetic.
            __asm__ volatile("");
            left |= VectorBit(v);
        }
        chunk.hi[v] = r.hi, chunk.lo[v] = r.lo;
    }
    return left;
}

template <class L, bool kInRange>
VectorSet QuickReductionsOfOwnQuadrants(const Doubles<L>* x, uint32_t vectors, bool twoPieces,
                                        ReducedChunk<L>& chunk) {
#pragma GCC unroll 4
    for (uint32_t v = 0; v < vectors; ++v) chunk.quadrant[v] = QuadrantOf<L>(x[v]);
    return twoPieces ? QuickReductions<L, true, kInRange>(x, vectors, OwnQuadrants<L, true>{chunk}, chunk)
                     : QuickReductions<L, false, kInRange>(x, vectors, OwnQuadrants<L, false>{chunk}, chunk);
}

// Whether magnitudes a <= b share their quadrant and their binade, so that
// every magnitude between does too.
inline bool ShareQuadrantAndBinade(double a, double b) {
    const auto bitsOf = [](double x) { return __builtin_bit_cast(uint64_t, x); };
    return bitsOf(a * kTwoOverPi + kRoundShift) == bitsOf(b * kTwoOverPi + kRoundShift) &&
           ((bitsOf(a) ^ bitsOf(b)) & kExponentBits) == 0;
}

// Where the magnitudes never decrease and the first and last lanes share
// their quadrant and binade, every lane does: one quadrant, one limit of
// cancellation and later one polynomial serve the chunk.
template <class L>
VectorSet QuickReductionsOfSharedQuadrant(const Doubles<L>* x, uint32_t vectors, bool twoPieces,
                                          ReducedChunk<L>& chunk) {
    const Doubles<L> first = Magnitude<L>(x[0]);
    const Doubles<L> shifted = ShiftedQuadrants<L>(first);
    chunk.quadrant[0] = Bits<L>{} + BitsOf<L>(shifted)[0];  // the others only where they are needed
    chunk.oneQuadrant = true;
    const Doubles<L> n = Doubles<L>{} + (shifted[0] - kRoundShift), binade = Doubles<L>{} + Binade<L>(first)[0];
    return twoPieces
               ? QuickReductions<L, true, true>(x, vectors, SharedQuadrant<L>{n, binade * kCancellationScale<true>}, chunk)
               : QuickReductions<L, false, true>(x, vectors, SharedQuadrant<L>{n, binade * kCancellationScale<false>},
                                                 chunk);
}

// Whether the first lane and the last have one quadrant, which for
// magnitudes that never decrease holds every lane between. Quadrants of the
// medium range are whole numbers shifted by kRoundShift, compared whole.
template <class L>
bool OneQuadrant(const ReducedChunk<L>& chunk, uint32_t vectors) {
    return chunk.quadrant[0][0] == chunk.quadrant[vectors - 1][L::kWidth - 1];
}

// The large reduction of vectors whose magnitudes lie in one binade and
// whose significands exceed the first lane's, firstBits, by less than 2^32:
// each product with the window from the first lane's, exactly as its own
// would be (AddWindowMultiple), in one pass for each step.
template <class L>
void ReduceLargeFromFirst(const Doubles<L>* x, uint32_t vectors, uint64_t firstBits, ReducedChunk<L>& chunk) {
    const Doubles<L> first = DoublesOf<L>(Bits<L>{} + firstBits);
    const TwoOverPiWindow<L> window = WindowFor<L>(first);
    Bits<L> base[6];
    MultiplyWindow<L>(SignificandOf<L>(first), window, base);
    // Each step over every vector before the next, as elsewhere: one
    // vector's steps make a long chain, which alone would leave the
    // processor little to overlap. The fractions wait in the chunk's own
    // arrays, and their negations beside them, until they are reduced.
    Bits<L> product[kChunkVectors][3], negative[kChunkVectors];
    for (uint32_t v = 0; v < vectors; ++v) {
        Bits<L> column[6];
        AddWindowMultiple<L>(base, BitsOf<L>(Magnitude<L>(x[v])) - firstBits, window, column);
        WordsOfDigits<L>(column, product[v]);
    }
    for (uint32_t v = 0; v < vectors; ++v) {
        const LargeFraction<L> f = FractionOfProduct<L>(product[v]);
        chunk.quadrant[v] = f.quadrant, negative[v] = f.negative, chunk.hi[v] = f.high, chunk.lo[v] = f.low;
    }
    for (uint32_t v = 0; v < vectors; ++v) {
        const Reduced<L> r = ReducedFromFraction<L>({chunk.quadrant[v], negative[v], chunk.hi[v], chunk.lo[v]});
        chunk.quadrant[v] = r.quadrant, chunk.hi[v] = r.hi, chunk.lo[v] = r.lo;
    }
}

// A chunk whose finite magnitudes never decrease from first to last, all
// past the medium range: the large reduction for every vector, with no
// quick pass before it. Where the first and the last lane share a binade,
// every lane between does; where their significands also lie within 2^32
// of each other, the products follow from the first lane's. The phases of
// s samples from position p on span about s / p of their size, less than
// 2s / p of their binade, so that with any frequency and rate they do from
// p = 2^21 s on: past 2^30 for chunks of 512 samples. The lanes' n = x * 2/pi rounded never decrease
// either, and over a span below pi differ by at most 2, so that the first
// and the last lane's n mod 4 tell whether one quadrant serves them all.
template <class L>
void ReduceLargeChunk(const Doubles<L>* x, uint32_t vectors, double first, double last, ReducedChunk<L>& chunk) {
    const uint64_t firstBits = __builtin_bit_cast(uint64_t, first), lastBits = __builtin_bit_cast(uint64_t, last);
    if (((firstBits ^ lastBits) & kExponentBits) == 0 && lastBits - firstBits < uint64_t{1} << 32) {
        ReduceLargeFromFirst<L>(x, vectors, firstBits, chunk);
    } else {
        const VectorSet every = vectors == kChunkVectors ? ~VectorSet{0} : VectorBit(vectors) - 1;
        chunk.laneByLane = ReduceLargeVectors<L>(x, every, chunk);
    }
    chunk.oneQuadrant = chunk.laneByLane == 0 && last - first < 3.0 && OneQuadrant<L>(chunk, vectors);
}

// The cosines' arguments for up to kChunkVectors vectors, reduced into the
// chunk with their quadrants. A first pass takes the common cases on its
// own, in one of several forms chosen by the first and the last lane;
// those it leaves take MediumRemains or the large reduction, and the rest
// Cosine lane by lane. monotone: the magnitudes never decrease from lane to
// lane, so the first vector and the last lane tell the range of all (where
// a NaN or infinite phase comes, the last lane is one), and a chunk wholly
// past the medium range goes straight to the large reduction. Returns the
// vectors that were not all finite, one bit each.
template <class L>
VectorSet ReduceChunk(const Doubles<L>* x, uint32_t vectors, bool monotone, ReducedChunk<L>& chunk) {
    const double first = __builtin_fabs(x[0][0]), last = __builtin_fabs(x[vectors - 1][L::kWidth - 1]);
    if (monotone && first >= kMediumLimit && last < HUGE_VAL) {
        ReduceLargeChunk<L>(x, vectors, first, last, chunk);
        return 0;
    }
    const bool twoPieces = L::All(Magnitude<L>(x[0]) >= kAlwaysSecondPiece);
    const bool inRange = monotone && last < kMediumLimit;
    VectorSet left;
    const bool shared = inRange && ShareQuadrantAndBinade(first, last);
    if (shared) {
        left = QuickReductionsOfSharedQuadrant<L>(x, vectors, twoPieces, chunk);
    } else {
        left = inRange ? QuickReductionsOfOwnQuadrants<L, true>(x, vectors, twoPieces, chunk)
                       : QuickReductionsOfOwnQuadrants<L, false>(x, vectors, twoPieces, chunk);
        chunk.oneQuadrant = monotone && OneQuadrant<L>(chunk, vectors);
    }
    if (left == 0) [[likely]]
        return 0;
    VectorSet large = 0, notFinite = 0;
    for (VectorSet m = left; m != 0; m &= m - 1) {
        const uint32_t v = FirstVector(m);
        const Doubles<L> a = Magnitude<L>(x[v]);
        if (shared) chunk.quadrant[v] = chunk.quadrant[0];
        if (L::All(a < kMediumLimit)) {
            const Remains<L> r = MediumRemains<L>(a, DoublesOf<L>(chunk.quadrant[v]) - kRoundShift);
            chunk.hi[v] = r.hi, chunk.lo[v] = r.lo;
        } else {
            large |= VectorBit(v);
            notFinite |= VectorSet{!L::All(a < HUGE_VAL)} << v;
        }
    }
    if (large != 0) {
        chunk.laneByLane = ReduceLargeVectors<L>(x, large, chunk);
        chunk.oneQuadrant = false;
    }
    return notFinite;
}

// The cosine of each vector from its reduction, handed to consume(v, cosine)
// in order. kernel(v) gives it where the reduction served.
template <class L, bool kLaneByLane, class Kernel, class Consume>
[[gnu::always_inline]] inline void CosinePass(const Doubles<L>* x, uint32_t vectors, const ReducedChunk<L>& chunk,
                                              Kernel kernel, Consume& consume) {
#pragma GCC unroll 4
    for (uint32_t v = 0; v < vectors; ++v) {
        if (kLaneByLane && (chunk.laneByLane >> v & 1) != 0) [[unlikely]]
            consume(v, CosineLaneByLane<L>(x[v]));
        else
            consume(v, kernel(v));
    }
}

template <class L, class Kernel, class Consume>
[[gnu::always_inline]] inline void CosinePass(const Doubles<L>* x, uint32_t vectors, const ReducedChunk<L>& chunk,
                                              Kernel kernel, Consume& consume) {
    if (chunk.laneByLane == 0) [[likely]]
        CosinePass<L, false>(x, vectors, chunk, kernel, consume);
    else
        CosinePass<L, true>(x, vectors, chunk, kernel, consume);
}

// One kernel and one sign for every vector, in two passes: the polynomial,
// then the sums, each with short dependency chains.
template <class L, class PolynomialOf, class SumsOf, class Consume>
[[gnu::always_inline]] inline void OneKernelPasses(const Doubles<L>* x, uint32_t vectors,
                                                   const ReducedChunk<L>& chunk, Bits<L> sign,
                                                   PolynomialOf polynomialOf, SumsOf sumsOf, Consume& consume) {
    Polynomial<L> polynomial[kChunkVectors];
#pragma GCC unroll 4
    for (uint32_t v = 0; v < vectors; ++v) polynomial[v] = polynomialOf(chunk.hi[v]);
    CosinePass<L>(
        x, vectors, chunk,
        [&](uint32_t v) __attribute__((always_inline)) {
            return DoublesOf<L>(BitsOf<L>(sumsOf(chunk.hi[v], chunk.lo[v], polynomial[v])) ^ sign);
        },
        consume);
}

// The last passes: the cosines of a reduced chunk, bit for bit as Cosine
// gives them. Neighbouring samples share their quadrant, so one polynomial
// and one sign usually serve the whole chunk; elsewhere each vector chooses.
template <class L, class Consume>
void CosinesOfChunk(const Doubles<L>* x, uint32_t vectors, const ReducedChunk<L>& chunk, Consume consume) {
    using D = Doubles<L>;
    using P = Polynomial<L>;
    if (!chunk.oneQuadrant) {
        CosinePass<L>(
            x, vectors, chunk,
            [&chunk](uint32_t v) __attribute__((always_inline)) {
                return CosineOfReduced<L>({chunk.quadrant[v], chunk.hi[v], chunk.lo[v]});
            },
            consume);
        return;
    }
    const Bits<L> sign = QuadrantSign<L>(Bits<L>{} + chunk.quadrant[0][0]);
    if ((chunk.quadrant[0][0] & 1) == 0)
        OneKernelPasses<L>(
            x, vectors, chunk, sign, [](D hi) __attribute__((always_inline)) { return CosinePolynomial<L>(hi); },
            [](D hi, D lo, const P& p) __attribute__((always_inline)) { return CosineSums<L>(hi, lo, p); }, consume);
    else
        OneKernelPasses<L>(
            x, vectors, chunk, sign, [](D hi) __attribute__((always_inline)) { return SinePolynomial<L>(hi); },
            [](D hi, D lo, const P& p) __attribute__((always_inline)) { return SineSums<L>(hi, lo, p); }, consume);
}

// Whether the magnitudes of count doubles never decrease.
inline bool NeverDecreasing(const double* x, std::size_t count) {
    for (std::size_t i = 1; i < count; ++i)
        if (!(__builtin_fabs(x[i - 1]) <= __builtin_fabs(x[i]))) return false;
    return true;
}

// Cosine of count doubles, in chunks of whole vectors and a last one padded
// with its last argument. Chunks whose magnitudes never decrease, as the
// kernel's phases do, take the paths that rely on it.
template <class L>
void CosineEach(const double* x, double* result, std::size_t count) {
    using D = typename L::Doubles;
    constexpr std::size_t kChunk = kChunkVectors * L::kWidth;
    for (std::size_t i = 0; i < count; i += kChunk) {
        const std::size_t n = count - i < kChunk ? count - i : kChunk;
        const auto vectors = static_cast<uint32_t>((n + L::kWidth - 1) / L::kWidth);
        double lanes[kChunk];
        __builtin_memcpy(lanes, x + i, n * sizeof(double));
        for (std::size_t k = n; k < vectors * std::size_t{L::kWidth}; ++k) lanes[k] = x[i + n - 1];
        D chunk[kChunkVectors];
        __builtin_memcpy(chunk, lanes, vectors * sizeof(D));
        ReducedChunk<L> reduced;
        ReduceChunk<L>(chunk, vectors, NeverDecreasing(x + i, n), reduced);
        CosinesOfChunk<L>(chunk, vectors, reduced,
                          [&chunk](uint32_t v, D cosine) __attribute__((always_inline)) { chunk[v] = cosine; });
        __builtin_memcpy(result + i, chunk, n * sizeof(double));
    }
}

}  // namespace tremolo::dsp::cosine_lanes
