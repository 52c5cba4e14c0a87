// The cosine's arithmetic, written once for any set of lanes. With plain
// doubles it is Cosine itself; with vectors of doubles it is the kernel's
// vector cosine. Each lane therefore performs the scalar's operations in the
// scalar's order and rounds exactly alike.
//
// A lane set L supplies:
//   Doubles, Bits            one double, one uint64_t per lane
//   Any(m), All(m)           over the lanes of a comparison's result
//   First(v)                 lane 0
//   MultiplyLow32(a, b)      per lane, the 64-bit product of the low 32 bits
//                            of a and b
//   ToDouble(bits)           per lane, rounded to nearest like a conversion
//   LessExact(a, n, piece)   per lane, a - n * piece rounded once, for an
//                            exact n * piece: the same whether fused or not
//   kFused                   whether it has ProductError(a, b, p): per lane,
//                            a * b - p rounded once
//
// The steps of the common case are forced inline, so that the vector code
// keeps its values in registers.
//
// Everything here is a template on L, and each file gives its lane sets
// internal linkage: copies compiled for different instruction sets then stay
// apart instead of being merged by the linker. For the same reason only
// operators and compiler built-ins are used, never a library function.
#pragma once

#include <cstdint>

namespace tremolo::dsp::cosine_lanes {

template <class L> using Doubles = typename L::Doubles;
template <class L> using Bits = typename L::Bits;

inline constexpr uint64_t kSignBit = uint64_t{1} << 63;
inline constexpr uint64_t kExponentBits = uint64_t{0x7FF} << 52;
inline constexpr uint64_t kFractionBits = (uint64_t{1} << 52) - 1;
inline constexpr uint64_t kTwoTo52Bits = uint64_t{0x433} << 52;

template <class L>
[[gnu::always_inline]] inline Bits<L> BitsOf(Doubles<L> x) {
    return __builtin_bit_cast(Bits<L>, x);
}

template <class L>
[[gnu::always_inline]] inline Doubles<L> DoublesOf(Bits<L> bits) {
    return __builtin_bit_cast(Doubles<L>, bits);
}

template <class L>
[[gnu::always_inline]] inline Doubles<L> Magnitude(Doubles<L> x) {
    return DoublesOf<L>(BitsOf<L>(x) & ~kSignBit);
}

// The power of two at or below |x|, for normal x; 0 for subnormal x.
template <class L>
[[gnu::always_inline]] inline Doubles<L> Binade(Doubles<L> x) {
    return DoublesOf<L>(BitsOf<L>(x) & kExponentBits);
}

// Polynomial kernels on [-pi/4, pi/4], for x + y with |y| much below ulp(x).
// Minimax coefficients of the series 1 - x^2/2 + x^4/24 - ... and
// x - x^3/6 + ...; the final sums are compensated so that the large leading
// terms are added last. Each kernel comes in two steps, the polynomial in
// z = x^2 and the sums, which vector code runs over many vectors in turn.
template <class L>
struct Polynomial {
    Doubles<L> z, r;
};

template <class L>
[[gnu::always_inline]] inline Polynomial<L> CosinePolynomial(Doubles<L> x) {
    constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                     C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                     C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
    const Doubles<L> z = x * x;
    const Doubles<L> w = z * z;
    return {z, z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6))};
}

template <class L>
[[gnu::always_inline]] inline Doubles<L> CosineSums(Doubles<L> x, Doubles<L> y, const Polynomial<L>& p) {
    const Doubles<L> halfZ = 0.5 * p.z;
    const Doubles<L> head = 1.0 - halfZ;
    return head + (((1.0 - head) - halfZ) + (p.z * p.r - x * y));
}

template <class L>
[[gnu::always_inline]] inline Doubles<L> CosineKernel(Doubles<L> x, Doubles<L> y) {
    return CosineSums<L>(x, y, CosinePolynomial<L>(x));
}

template <class L>
[[gnu::always_inline]] inline Polynomial<L> SinePolynomial(Doubles<L> x) {
    constexpr double S2 = 8.33333333332248946124e-03, S3 = -1.98412698298579493134e-04,
                     S4 = 2.75573137070700676789e-06, S5 = -2.50507602534068634195e-08,
                     S6 = 1.58969099521155010221e-10;
    const Doubles<L> z = x * x;
    const Doubles<L> w = z * z;
    return {z, S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6)};
}

template <class L>
[[gnu::always_inline]] inline Doubles<L> SineSums(Doubles<L> x, Doubles<L> y, const Polynomial<L>& p) {
    constexpr double S1 = -1.66666666666666324348e-01;
    const Doubles<L> v = p.z * x;
    return x - ((p.z * (0.5 * y - v * p.r) - y) - v * S1);
}

template <class L>
[[gnu::always_inline]] inline Doubles<L> SineKernel(Doubles<L> x, Doubles<L> y) {
    return SineSums<L>(x, y, SinePolynomial<L>(x));
}

// x reduced by a multiple n of pi/2: x = n * pi/2 + (hi + lo), |hi + lo| <= pi/4.
template <class L>
struct Reduced {
    Bits<L> quadrant;  // n mod 4 in the two lowest bits
    Doubles<L> hi, lo;
};

// The sign bit of the quadrant's cosine: set in quadrants 1 and 2.
template <class L>
[[gnu::always_inline]] inline Bits<L> QuadrantSign(Bits<L> quadrant) {
    return ((quadrant + 1) << 62) & kSignBit;
}

template <class L>
[[gnu::always_inline]] inline Doubles<L> WithQuadrantSign(Doubles<L> v, Bits<L> quadrant) {
    return DoublesOf<L>(BitsOf<L>(v) ^ QuadrantSign<L>(quadrant));
}

template <class L>
[[gnu::always_inline]] inline Doubles<L> CosineOfReduced(const Reduced<L>& r) {
    // Odd quadrants, as a comparison of doubles: the quadrant's low bit made
    // the sign of 1.0. SSE2 has no test of 64-bit lanes for zero, which the
    // compiler would make lane by lane (on i686 through the stack).
    constexpr uint64_t kOneBits = uint64_t{0x3FF} << 52;
    const auto sine = DoublesOf<L>((r.quadrant << 63) | kOneBits) < 0.0;
    Doubles<L> v;
    if (!L::Any(sine))
        v = CosineKernel<L>(r.hi, r.lo);
    else if (L::All(sine))
        v = SineKernel<L>(r.hi, r.lo);
    else
        v = sine ? SineKernel<L>(r.hi, r.lo) : CosineKernel<L>(r.hi, r.lo);
    return WithQuadrantSign<L>(v, r.quadrant);
}

// pi/2 in pieces of 33 significant bits, and what each leaves.
inline constexpr double kPiOver2Piece1 = 0x1.921fb544p+0, kPiOver2Tail1 = 0x1.0b4611a626331p-34;
inline constexpr double kPiOver2Piece2 = 0x1.0b4611a6p-34, kPiOver2Tail2 = 0x1.3198a2e037073p-69;
inline constexpr double kPiOver2Piece3 = 0x1.3198a2ep-69, kPiOver2Tail3 = 0x1.b839a252049c1p-104;
inline constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
inline constexpr double kPiOver2Hi = 0x1.921fb54442d18p+0, kPiOver2Lo = 0x1.1a62633145c07p-54;
inline constexpr double kPiOver4 = 0x1.921fb54442d18p-1;
// Below this, n has at most 20 bits, so n times a 33-bit piece is exact.
inline constexpr double kMediumLimit = 0x1p20 * kPiOver2Hi;

// What is left of x - n * (pi/2 pieces so far) as r - w, rounded in hi.
template <class L>
struct Remainder {
    Doubles<L> r, w, hi;
};

template <class L>
[[gnu::always_inline]] inline Remainder<L> SubtractNextPiece(const Remainder<L>& previous, Doubles<L> n, double piece,
                                                             double tail) {
    const Doubles<L> t = previous.r;
    const Doubles<L> r = L::LessExact(t, n, piece);
    const Doubles<L> w2 = n * tail - L::LessExact(t - r, n, piece);
    return {r, w2, r - w2};
}

template <class L, class Mask>
[[gnu::always_inline]] inline Remainder<L> Choose(Mask where, const Remainder<L>& a, const Remainder<L>& b) {
    return {where ? a.r : b.r, where ? a.w : b.w, where ? a.hi : b.hi};
}

// Where hi's exponent lies more than log2(1/scale) below that of x: there
// the reduction has cancelled that many leading bits. Comparing |hi| with
// x's power of two times the scale says the same as comparing exponent
// fields (and for tiny or subnormal x, where hi equals x, both say no).
template <class L>
[[gnu::always_inline]] inline auto CancelledBelow(Doubles<L> x, Doubles<L> hi, double scale) {
    return Magnitude<L>(hi) < Binade<L>(x) * scale;
}

// x times 2/pi shifted by 1.5 * 2^52, which has a unit last place: what
// the shift leaves is x * 2/pi rounded to an integer n, and the low bits
// are n's (only the two lowest matter in the quadrant).
inline constexpr double kRoundShift = 0x1.8p52;

template <class L>
[[gnu::always_inline]] inline Doubles<L> ShiftedQuadrants(Doubles<L> x) {
    return x * kTwoOverPi + kRoundShift;
}

// x - n * pi/2 as hi + lo.
template <class L>
struct Remains {
    Doubles<L> hi, lo;
};

// From 2^16 on, cancellation always reaches the second piece: |hi| <= pi/4
// is below x's power of two times 2^-16 there.
inline constexpr double kAlwaysSecondPiece = 0x1p16;

// x - n * the first piece of pi/2, and what its tail leaves.
template <class L>
[[gnu::always_inline]] inline Remainder<L> FirstPiece(Doubles<L> x, Doubles<L> n) {
    Remainder<L> rest;
    rest.r = L::LessExact(x, n, kPiOver2Piece1);
    rest.w = n * kPiOver2Tail1;
    rest.hi = rest.r - rest.w;
    return rest;
}

template <class L>
[[gnu::always_inline]] inline Remains<L> RemainsOf(const Remainder<L>& rest) {
    return {rest.hi, (rest.r - rest.hi) - rest.w};
}

// Cody and Waite's reduction of 0 <= x < kMediumLimit: subtract n * pi/2
// piece by piece, going on to the next piece only when cancellation has
// eaten into the result. For x <= pi/4, n is 0 and x comes back unchanged.
template <class L>
[[gnu::always_inline]] inline Remains<L> MediumRemains(Doubles<L> x, Doubles<L> n) {
    Remainder<L> rest = FirstPiece<L>(x, n);
    const auto second = CancelledBelow<L>(x, rest.hi, 0x1p-16);
    if (L::Any(second)) {
        Remainder<L> finer = SubtractNextPiece<L>(rest, n, kPiOver2Piece2, kPiOver2Tail2);
        const auto third = second & CancelledBelow<L>(x, finer.hi, 0x1p-49);  // masks, bit by bit
        if (L::Any(third))
            finer = Choose<L>(third, SubtractNextPiece<L>(finer, n, kPiOver2Piece3, kPiOver2Tail3), finer);
        rest = L::All(second) ? finer : Choose<L>(second, finer, rest);
    }
    return RemainsOf<L>(rest);
}

template <class L>
[[gnu::always_inline]] inline Reduced<L> ReduceMedium(Doubles<L> x, Doubles<L> shifted) {
    const Remains<L> r = MediumRemains<L>(x, shifted - kRoundShift);
    return {BitsOf<L>(shifted), r.hi, r.lo};
}

template <class L>
[[gnu::always_inline]] inline Reduced<L> ReduceMedium(Doubles<L> x) {
    return ReduceMedium<L>(x, ShiftedQuadrants<L>(x));
}

// 2/pi in binary, 64 bits per word, after 64 zero bits (so that a window can
// start before the binary point). Made by dsp/make_cosine_constants.py.
inline constexpr uint64_t kTwoOverPiBits[] = {
    0x0000000000000000ULL, 0xA2F9836E4E441529ULL, 0xFC2757D1F534DDC0ULL, 0xDB6295993C439041ULL,
    0xFE5163ABDEBBC561ULL, 0xB7246E3A424DD2E0ULL, 0x06492EEA09D1921CULL, 0xFE1DEB1CB129A73EULL,
    0xE88235F52EBB4484ULL, 0xE99C7026B45F7E41ULL, 0x3991D639835339F4ULL, 0x9C845F8BBDF9283BULL,
    0x1FF897FFDE05980FULL, 0xEF2F118B5A0A6D1FULL, 0x6D367ECF27CB09B7ULL, 0x4F463F669E5FEA2DULL,
    0x7527BAC7EBE5F17BULL, 0x3D0739F78A5292EAULL, 0x6BFB5FB11F8D5D08ULL, 0x56033046FC7B6BABULL,
    0xF0CFBC209AF4361DULL,
};

// The 192 bits of 2/pi that matter for x = m * 2^e (e >= -32), as 32-bit
// limbs from the least significant, in every lane: those from about
// position e on, since earlier ones only add multiples of 4 to x * 2/pi.
template <class L>
struct TwoOverPiWindow {
    Bits<L> limb[6];
};

template <class L>
TwoOverPiWindow<L> WindowForExponent(int e) {
    const int start = e - 2 + 64;  // first window bit, in the padded table
    const int word = start / 64, shift = start % 64;
    TwoOverPiWindow<L> w;
    for (int j = 0; j < 3; ++j) {
        const uint64_t a = kTwoOverPiBits[word + j], b = kTwoOverPiBits[word + j + 1];
        const uint64_t bits = shift == 0 ? a : (a << shift) | (b >> (64 - shift));
        w.limb[5 - 2 * j] = Bits<L>{} + (bits >> 32);
        w.limb[4 - 2 * j] = Bits<L>{} + (bits & 0xFFFFFFFFu);
    }
    return w;
}

// The window for lane 0's binade, x = m * 2^e.
template <class L>
TwoOverPiWindow<L> WindowFor(Doubles<L> x) {
    return WindowForExponent<L>(static_cast<int>(L::First(BitsOf<L>(x)) >> 52) - 1075);
}

// m * window modulo 2^192 for m < 2^53, as 32-bit digits from the least
// significant, by 32-bit limbs: every partial sum stays below 2^35.
template <class L>
[[gnu::always_inline]] inline void MultiplyWindow(Bits<L> m, const TwoOverPiWindow<L>& w, Bits<L> digit[6]) {
    constexpr uint64_t kLow = 0xFFFFFFFFu;
    const Bits<L> m0 = m & kLow, m1 = m >> 32;
    Bits<L> pending{};  // carry and the high halves owed to this column
    // Unrolled, the digits stay in registers.
#pragma GCC unroll 6
    for (int k = 0; k < 6; ++k) {
        const Bits<L> low = L::MultiplyLow32(m0, w.limb[k]);
        Bits<L> column = pending + (low & kLow);
        pending = low >> 32;
        if (k > 0) {
            const Bits<L> high = L::MultiplyLow32(m1, w.limb[k - 1]);
            column += high & kLow;
            pending += high >> 32;
        }
        digit[k] = column & kLow;
        pending += column >> 32;
    }
}

// (base + d * window) modulo 2^192 for d < 2^32, base in 32-bit digits as
// MultiplyWindow gives them: for significands m0 <= m of one binade,
// m * window from m0 * window and d = m - m0, with one limb of d in place
// of two of m. Each column stays below 2^64: d times a limb is at most
// (2^32 - 1)^2 = 2^64 - 2^33 + 1, and the base's digit and the carry in are
// each below 2^32. Only a column's low 32 bits are its digit.
template <class L>
[[gnu::always_inline]] inline void AddWindowMultiple(const Bits<L> base[6], Bits<L> d, const TwoOverPiWindow<L>& w,
                                                     Bits<L> column[6]) {
    Bits<L> carry{};
#pragma GCC unroll 6
    for (int k = 0; k < 6; ++k) {
        column[k] = L::MultiplyLow32(d, w.limb[k]) + base[k] + carry;
        carry = column[k] >> 32;
    }
}

// 32-bit digits, of which only the low 32 bits of each count, as three
// 64-bit words from the most significant.
template <class L>
[[gnu::always_inline]] inline void WordsOfDigits(const Bits<L> digit[6], Bits<L> product[3]) {
    for (int k = 0; k < 3; ++k) product[k] = (digit[5 - 2 * k] << 32) | (digit[4 - 2 * k] & 0xFFFFFFFFu);
}

// The exact product of a and b as a sum hi + lo, for products far from
// overflow and underflow. Where the lane set has no fused operation, by
// Dekker's splitting; where it has one, by a * b - hi rounded once, which
// is the same double: the error of a rounded product is itself a double,
// and both give +0 where it is 0.
template <class L>
[[gnu::always_inline]] inline void ExactProduct(Doubles<L> a, double b, Doubles<L>& hi, Doubles<L>& lo) {
    hi = a * b;
    if constexpr (L::kFused) {
        lo = L::ProductError(a, b, hi);
    } else {
        constexpr double kSplitter = 134217729.0;  // 2^27 + 1
        const Doubles<L> ca = kSplitter * a;
        const double cb = kSplitter * b;
        const Doubles<L> aHi = ca - (ca - a), aLo = a - aHi;
        const double bHi = cb - (cb - b), bLo = b - bHi;
        lo = ((aHi * bHi - hi) + aHi * bLo + aLo * bHi) + aLo * bLo;
    }
}

// Payne and Hanek's reduction of kMediumLimit <= x < infinity, all lanes of
// the window's binade: only the bits of 2/pi from about position e on affect
// x * 2/pi modulo 4, so a 192-bit window of them times the significand
// gives the quadrant and a fraction of 190 bits, exactly. In two steps, the
// integer one and the floating one, which vector code runs over many
// vectors in turn.
template <class L>
struct LargeFraction {
    Bits<L> quadrant, negative;  // negative: all bits set where 1 - fraction was taken
    Doubles<L> high, low;        // the fraction's first 53 bits, and the next 64 rounded
};

// The significand of a normal x as a whole number.
template <class L>
[[gnu::always_inline]] inline Bits<L> SignificandOf(Doubles<L> x) {
    return (BitsOf<L>(x) & kFractionBits) | (kFractionBits + 1);
}

// The fraction from the product's 64-bit words p, most significant first.
template <class L>
[[gnu::always_inline]] inline LargeFraction<L> FractionOfProduct(const Bits<L> p[3]) {
    // The top two bits are n mod 4; the rest is the fraction of x * 2/pi.
    Bits<L> f0 = (p[0] << 2) | (p[1] >> 62), f1 = (p[1] << 2) | (p[2] >> 62);
    // A fraction of 1/2 or more rounds n up and leaves 1 - fraction, the
    // negation of f0:f1: with all bits set in negative, (f1 ^ negative) -
    // negative is -f1, and f0 becomes ~f0 plus the carry that -f1 leaves
    // only where f1 is 0 (f1 | -f1 has its top bit set for every other f1).
    const Bits<L> roundUp = f0 >> 63;
    const Bits<L> negative = Bits<L>{} - roundUp;
    const Bits<L> lowWord = (f1 ^ negative) - negative;
    f0 = (f0 ^ negative) + (roundUp & (((f1 | lowWord) >> 63) ^ 1));
    f1 = lowWord;
    // |fraction| <= 1/2, so f0 >> 11 <= 2^52: added to the bits of 2^52 it
    // makes those of 2^52 + f0 >> 11 (at 2^52 itself, of 2^53), from which
    // 2^52 goes exactly.
    const Doubles<L> high = DoublesOf<L>((f0 >> 11) + kTwoTo52Bits) - 0x1p52;
    return {((p[0] >> 62) + roundUp) & 3, negative, high * 0x1p-53,
            L::ToDouble(((f0 & 0x7FF) << 53) | (f1 >> 11)) * 0x1p-117};
}

template <class L>
[[gnu::always_inline]] inline LargeFraction<L> FractionOfLarge(Doubles<L> x, const TwoOverPiWindow<L>& window) {
    Bits<L> digit[6], p[3];
    MultiplyWindow<L>(SignificandOf<L>(x), window, digit);
    WordsOfDigits<L>(digit, p);
    return FractionOfProduct<L>(p);
}

template <class L>
[[gnu::always_inline]] inline Reduced<L> ReducedFromFraction(const LargeFraction<L>& f) {
    Doubles<L> hi, lo;
    ExactProduct<L>(f.high, kPiOver2Hi, hi, lo);
    lo += f.high * kPiOver2Lo + f.low * kPiOver2Hi;
    const Doubles<L> sum = hi + lo;
    const Doubles<L> tail = lo - (sum - hi);
    const Bits<L> sign = f.negative & kSignBit;
    return {f.quadrant, DoublesOf<L>(BitsOf<L>(sum) ^ sign), DoublesOf<L>(BitsOf<L>(tail) ^ sign)};
}

template <class L>
[[gnu::always_inline]] inline Reduced<L> ReduceLarge(Doubles<L> x, const TwoOverPiWindow<L>& window) {
    return ReducedFromFraction<L>(FractionOfLarge<L>(x, window));
}

}  // namespace tremolo::dsp::cosine_lanes
