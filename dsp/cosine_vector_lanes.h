// Vectors of doubles as a lane set for the cosine's steps (cosine_lanes.h),
// on GCC's vector extensions, and the vector cosine built from them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dsp/cosine.h"
#include "dsp/cosine_lanes.h"

namespace cosine_lanes {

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

// Isa, of internal linkage in the file that compiles it, supplies over
// whole vectors of Isa::kWidth lanes what the vector extensions do not
// express well: SignBits(v), the lanes' sign bits as an integer;
// MultiplyLow32(a, b), the unsigned products of the low halves; and the
// conversions ToDoubles(floats) and ToFloats(doubles).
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

    // Either half converts exactly (2^52 + h has h in its low bits), and
    // one rounded addition of exact terms rounds like a direct conversion.
    [[gnu::always_inline]] static Doubles ToDouble(Bits bits) {
        constexpr uint64_t kTwoTo52Bits = 0x4330000000000000u;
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

// f(v) for each vector v of the first `vectors` whose bit is set in the
// mask; usually all are, and then without a test per vector.
template <class L, class F>
[[gnu::always_inline]] inline void ForEachOf(uint32_t mask, uint32_t vectors, F f) {
    const uint32_t all = static_cast<uint32_t>((uint64_t{1} << vectors) - 1);
    mask &= all;
    if (mask == all) {
        for (uint32_t v = 0; v < vectors; ++v) f(v);
    } else {
        for (uint32_t v = 0; v < vectors; ++v)
            if (mask >> v & 1) f(v);
    }
}

// How many vectors CosineChunk takes at most.
inline constexpr uint32_t kChunkVectors = 32;

// A chunk's vectors, reduced: their quadrants with the signs these give and
// a summary of the kernels they need, and what remains of them.
template <class L>
struct ReducedChunk {
    Bits<L> quadrant[kChunkVectors], sign[kChunkVectors];
    Doubles<L> hi[kChunkVectors], lo[kChunkVectors];
    uint8_t sines[kChunkVectors];  // one bit per lane in a quadrant of the sine
    // Over every vector kept. Vectors kept again after the first pass, which
    // could not reduce them, only make these less decisive.
    uint32_t someSines = 0, allSines = ~0u;

    // Returns the vector's lanes in a quadrant of the sine, for the summary.
    [[gnu::always_inline]] uint32_t KeepQuadrant(uint32_t v, Bits<L> q) {
        quadrant[v] = q;
        sign[v] = QuadrantSign<L>(q);
        const uint32_t odd = static_cast<uint32_t>(L::SignBits(q << 63));
        sines[v] = static_cast<uint8_t>(odd);
        return odd;
    }
    [[gnu::always_inline]] void KeepRemains(uint32_t v, Doubles<L> h, Doubles<L> l) { hi[v] = h, lo[v] = l; }
};

// The vectors of a chunk by the kernels they need, one bit each. Neighbouring
// samples share their quadrant, so usually one kernel serves the chunk.
struct Kernels {
    uint32_t cosine = 0, sine = 0, both = 0;
};

template <class L>
Kernels KernelsOf(const ReducedChunk<L>& chunk, uint32_t reduced) {
    constexpr int kAllLanes = (1 << L::kWidth) - 1;
    if (chunk.someSines == 0) return {reduced, 0, 0};
    if ((chunk.allSines & kAllLanes) == kAllLanes) return {0, reduced, 0};
    Kernels k;
    for (uint32_t m = reduced; m != 0; m &= m - 1) {
        const uint32_t v = __builtin_ctz(m);
        uint32_t& kind = chunk.sines[v] == 0 ? k.cosine : chunk.sines[v] == kAllLanes ? k.sine : k.both;
        kind |= 1u << v;
    }
    return k;
}

// The vectors of the mask whose lanes all need the large reduction in one
// binade take it together, binade by binade (one window of 2/pi, usually
// one for all), in a pass for each of its steps. Returns the others.
template <class L>
uint32_t ReduceLargeVectors(const Doubles<L>* x, uint32_t mask, ReducedChunk<L>& chunk) {
    uint64_t binades[kChunkVectors];
    uint32_t uniform = 0;
    for (uint32_t m = mask; m != 0; m &= m - 1) {
        const uint32_t v = __builtin_ctz(m);
        const Doubles<L> a = Magnitude<L>(x[v]);
        const Doubles<L> binade = Binade<L>(a);
        binades[v] = BitsOf<L>(binade)[0];
        uniform |= uint32_t{L::All(a >= kMediumLimit && a < HUGE_VAL && binade == binade[0])} << v;
    }
    LargeFraction<L> fraction[kChunkVectors];
    for (uint32_t left = uniform; left != 0;) {
        const uint64_t binade = binades[__builtin_ctz(left)];
        const TwoOverPiWindow<L> window = WindowFor<L>(Magnitude<L>(x[__builtin_ctz(left)]));
        for (uint32_t m = left; m != 0; m &= m - 1) {
            const uint32_t v = __builtin_ctz(m);
            if (binades[v] != binade) continue;
            fraction[v] = FractionOfLarge<L>(Magnitude<L>(x[v]), window);
            left &= ~(1u << v);
        }
    }
    for (uint32_t m = uniform; m != 0; m &= m - 1) {
        const uint32_t v = __builtin_ctz(m);
        const Reduced<L> r = ReducedFromFraction<L>(fraction[v]);
        const uint32_t odd = chunk.KeepQuadrant(v, r.quadrant);
        chunk.someSines |= odd, chunk.allSines &= odd;
        chunk.KeepRemains(v, r.hi, r.lo);
    }
    return mask & ~uniform;
}

// The first pass: the arguments, their quadrants, and which of them lie
// outside the medium range, one bit each. fromTwoTo16: all lanes of the
// chunk at least kAlwaysSecondPiece.
template <class L, class Arguments>
[[gnu::always_inline]] inline uint32_t StartChunk(Doubles<L>* x, uint32_t vectors, Arguments& arguments,
                                                  ReducedChunk<L>& chunk, bool& fromTwoTo16) {
    uint32_t large = 0, someSines = 0, allSines = ~0u;
    auto high = Doubles<L>{} == Doubles<L>{};  // all lanes, so far
    for (uint32_t v = 0; v < vectors; ++v) {
        x[v] = arguments();
        const Doubles<L> a = Magnitude<L>(x[v]);
        large |= uint32_t{!L::All(a < kMediumLimit)} << v;
        high &= a >= kAlwaysSecondPiece;
        const uint32_t odd = chunk.KeepQuadrant(v, BitsOf<L>(ShiftedQuadrants<L>(a)));
        someSines |= odd, allSines &= odd;
    }
    chunk.someSines = someSines, chunk.allSines = allSines;
    fromTwoTo16 = L::All(high);
    return large;
}

template <class L, bool kFromTwoTo16>
void MediumRemainsOf(const Doubles<L>* x, uint32_t medium, uint32_t vectors, ReducedChunk<L>& chunk) {
    ForEachOf<L>(medium, vectors, [&](uint32_t v) {
        const Doubles<L> n = DoublesOf<L>(chunk.quadrant[v]) - kRoundShift;
        const Remains<L> r = MediumRemains<L, kFromTwoTo16>(Magnitude<L>(x[v]), n);
        chunk.KeepRemains(v, r.hi, r.lo);
    });
}

// One kernel for the vectors of the mask, in two passes.
template <class L, class PolynomialOf, class SumsOf>
[[gnu::always_inline]] inline void KernelPasses(Doubles<L>* x, uint32_t mask, uint32_t vectors,
                                                const ReducedChunk<L>& chunk, PolynomialOf polynomialOf,
                                                SumsOf sumsOf) {
    if (mask == 0) return;
    Polynomial<L> polynomial[kChunkVectors];
    ForEachOf<L>(mask, vectors, [&](uint32_t v) { polynomial[v] = polynomialOf(chunk.hi[v]); });
    ForEachOf<L>(mask, vectors, [&](uint32_t v) {
        x[v] = DoublesOf<L>(BitsOf<L>(sumsOf(chunk.hi[v], chunk.lo[v], polynomial[v])) ^ chunk.sign[v]);
    });
}

// The cosines of up to kChunkVectors vectors in place, bit for bit as
// Cosine gives them, in passes over all of them: the arguments with their
// quadrants, what remains of them, then each kind of polynomial for the
// vectors that need it. Each pass has short dependency chains and few
// constants, so the processor overlaps many vectors and keeps the constants
// in registers; the first, which waits on its caller's divisions, takes
// what it can of the reduction. Returns the vectors that were not all
// finite, one bit each.
template <class L, class Arguments>
uint32_t CosineChunk(Doubles<L>* x, uint32_t vectors, Arguments arguments) {
    ReducedChunk<L> chunk;
    bool fromTwoTo16;
    const uint32_t large = StartChunk<L>(x, vectors, arguments, chunk, fromTwoTo16);
    if (fromTwoTo16)
        MediumRemainsOf<L, true>(x, ~large, vectors, chunk);
    else
        MediumRemainsOf<L, false>(x, ~large, vectors, chunk);
    uint32_t notFinite = 0, laneByLane = 0;
    if (large != 0) [[unlikely]] {
        for (uint32_t m = large; m != 0; m &= m - 1)
            notFinite |= uint32_t{!L::All(Magnitude<L>(x[__builtin_ctz(m)]) < HUGE_VAL)} << __builtin_ctz(m);
        laneByLane = ReduceLargeVectors<L>(x, large, chunk);
    }
    const uint32_t all = static_cast<uint32_t>((uint64_t{1} << vectors) - 1);
    const Kernels kernels = KernelsOf<L>(chunk, all & ~laneByLane);
    using D = Doubles<L>;
    KernelPasses<L>(
        x, kernels.cosine, vectors, chunk, [](D hi) { return CosinePolynomial<L>(hi); },
        [](D hi, D lo, const Polynomial<L>& p) { return CosineSums<L>(hi, lo, p); });
    KernelPasses<L>(
        x, kernels.sine, vectors, chunk, [](D hi) { return SinePolynomial<L>(hi); },
        [](D hi, D lo, const Polynomial<L>& p) { return SineSums<L>(hi, lo, p); });
    for (uint32_t m = kernels.both; m != 0; m &= m - 1) {
        const uint32_t v = __builtin_ctz(m);
        x[v] = CosineOfReduced<L>({chunk.quadrant[v], chunk.hi[v], chunk.lo[v]});
    }
    for (uint32_t m = laneByLane; m != 0; m &= m - 1) x[__builtin_ctz(m)] = CosineLaneByLane<L>(x[__builtin_ctz(m)]);
    return notFinite;
}

// Cosine of count doubles, in chunks of whole vectors and a padded last one.
template <class L>
void CosineEach(const double* x, double* result, std::size_t count) {
    using D = typename L::Doubles;
    constexpr std::size_t kChunk = kChunkVectors * L::kWidth;
    for (std::size_t i = 0; i < count; i += kChunk) {
        const std::size_t n = count - i < kChunk ? count - i : kChunk;
        D chunk[kChunkVectors]{};
        __builtin_memcpy(chunk, x + i, n * sizeof(double));
        const D* next = chunk;
        CosineChunk<L>(chunk, static_cast<uint32_t>((n + L::kWidth - 1) / L::kWidth), [&next] { return *next++; });
        __builtin_memcpy(result + i, chunk, n * sizeof(double));
    }
}

}  // namespace cosine_lanes
