#include "dsp/cosine.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Polynomial kernels on [-pi/4, pi/4], for x + y with |y| much below ulp(x).
// Minimax coefficients of the series 1 - x^2/2 + x^4/24 - ... and
// x - x^3/6 + ...; the final sums are compensated so that the large leading
// terms are added last.
double CosineKernel(double x, double y) {
    constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                     C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                     C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
    const double z = x * x;
    const double w = z * z;
    const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double halfZ = 0.5 * z;
    const double head = 1.0 - halfZ;
    return head + (((1.0 - head) - halfZ) + (z * r - x * y));
}

double SineKernel(double x, double y) {
    constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                     S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                     S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
    const double z = x * x;
    const double w = z * z;
    const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
    const double v = z * x;
    return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// x reduced by a multiple n of pi/2: x = n * pi/2 + (hi + lo), |hi + lo| <= pi/4.
struct Reduced {
    int quadrant;  // n mod 4
    double hi, lo;
};

// pi/2 in pieces of 33 significant bits, and what each leaves.
constexpr double kPiOver2Piece1 = 0x1.921fb544p+0, kPiOver2Tail1 = 0x1.0b4611a626331p-34;
constexpr double kPiOver2Piece2 = 0x1.0b4611a6p-34, kPiOver2Tail2 = 0x1.3198a2e037073p-69;
constexpr double kPiOver2Piece3 = 0x1.3198a2ep-69, kPiOver2Tail3 = 0x1.b839a252049c1p-104;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPiOver2Hi = 0x1.921fb54442d18p+0, kPiOver2Lo = 0x1.1a62633145c07p-54;
constexpr double kPiOver4 = 0x1.921fb54442d18p-1;
// Below this, n has at most 20 bits, so n times a 33-bit piece is exact.
constexpr double kMediumLimit = 0x1p20 * kPiOver2Hi;

int Exponent(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return static_cast<int>((bits >> 52) & 0x7FF);
}

// Cody and Waite's reduction: subtract n * pi/2 piece by piece, going on to
// the next piece only when cancellation has eaten into the result.
Reduced ReduceMedium(double x) {
    constexpr double kRoundShift = 0x1.8p52;
    const double n = (x * kTwoOverPi + kRoundShift) - kRoundShift;
    double r = x - n * kPiOver2Piece1;
    double w = n * kPiOver2Tail1;
    double hi = r - w;
    const int ex = Exponent(x);
    if (ex - Exponent(hi) > 16) {
        double t = r;
        w = n * kPiOver2Piece2;
        r = t - w;
        w = n * kPiOver2Tail2 - ((t - r) - w);
        hi = r - w;
        if (ex - Exponent(hi) > 49) {
            t = r;
            w = n * kPiOver2Piece3;
            r = t - w;
            w = n * kPiOver2Tail3 - ((t - r) - w);
            hi = r - w;
        }
    }
    return {static_cast<int>(static_cast<int64_t>(n) & 3), hi, (r - hi) - w};
}

// 2/pi in binary, 64 bits per word, after 64 zero bits (so that a window can
// start before the binary point). Made by dsp/make_cosine_constants.py.
constexpr uint64_t kTwoOverPiBits[] = {
    0x0000000000000000ULL, 0xA2F9836E4E441529ULL, 0xFC2757D1F534DDC0ULL, 0xDB6295993C439041ULL,
    0xFE5163ABDEBBC561ULL, 0xB7246E3A424DD2E0ULL, 0x06492EEA09D1921CULL, 0xFE1DEB1CB129A73EULL,
    0xE88235F52EBB4484ULL, 0xE99C7026B45F7E41ULL, 0x3991D639835339F4ULL, 0x9C845F8BBDF9283BULL,
    0x1FF897FFDE05980FULL, 0xEF2F118B5A0A6D1FULL, 0x6D367ECF27CB09B7ULL, 0x4F463F669E5FEA2DULL,
    0x7527BAC7EBE5F17BULL, 0x3D0739F78A5292EAULL, 0x6BFB5FB11F8D5D08ULL, 0x56033046FC7B6BABULL,
    0xF0CFBC209AF4361DULL,
};

// 64 x 64 -> 128 bits, portable to targets without a 128-bit integer.
void MultiplyWide(uint64_t a, uint64_t b, uint64_t& hi, uint64_t& lo) {
    const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    lo = (middle << 32) | (p00 & 0xFFFFFFFFu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// The exact product of two doubles as a sum hi + lo (Dekker), without FMA.
void ExactProduct(double a, double b, double& hi, double& lo) {
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double ca = kSplitter * a, cb = kSplitter * b;
    const double aHi = ca - (ca - a), aLo = a - aHi;
    const double bHi = cb - (cb - b), bLo = b - bHi;
    hi = a * b;
    lo = ((aHi * bHi - hi) + aHi * bLo + aLo * bHi) + aLo * bLo;
}

// Payne and Hanek's reduction for large x = m * 2^e: only the bits of 2/pi
// from about position e on affect x * 2/pi modulo 4, so a 192-bit window of
// them times m gives the quadrant and a fraction of 190 bits, exactly.
Reduced ReduceLarge(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int e = Exponent(x) - 1075;     // x = m * 2^e, e >= -32 here
    const int start = e - 2 + 64;         // first window bit, in the padded table
    const int word = start / 64, shift = start % 64;
    uint64_t window[3];
    for (int j = 0; j < 3; ++j) {
        const uint64_t a = kTwoOverPiBits[word + j], b = kTwoOverPiBits[word + j + 1];
        window[j] = shift == 0 ? a : (a << shift) | (b >> (64 - shift));
    }
    // m * window modulo 2^192, limbs from the most significant.
    uint64_t p[3], carry = 0;
    for (int j = 2; j >= 0; --j) {
        uint64_t hi, lo;
        MultiplyWide(m, window[j], hi, lo);
        lo += carry;
        hi += lo < carry;
        p[j] = lo;
        carry = hi;
    }
    // The top two bits are n mod 4; the rest is the fraction of x * 2/pi.
    int quadrant = static_cast<int>(p[0] >> 62);
    uint64_t f0 = (p[0] << 2) | (p[1] >> 62), f1 = (p[1] << 2) | (p[2] >> 62);
    bool negative = false;
    if (f0 >> 63) {  // fraction >= 1/2: round n up and take 1 - fraction
        quadrant = (quadrant + 1) & 3;
        negative = true;
        f0 = ~f0;
        f1 = ~f1 + 1;
        f0 += f1 == 0;
    }
    const double fHi = std::ldexp(static_cast<double>(f0 >> 11), -53);
    const double fLo = std::ldexp(static_cast<double>(((f0 & 0x7FF) << 53) | (f1 >> 11)), -117);
    double hi, lo;
    ExactProduct(fHi, kPiOver2Hi, hi, lo);
    lo += fHi * kPiOver2Lo + fLo * kPiOver2Hi;
    const double sum = hi + lo;
    const double tail = lo - (sum - hi);
    return negative ? Reduced{quadrant, -sum, -tail} : Reduced{quadrant, sum, tail};
}

}  // namespace

double Cosine(double x) {
    const double a = std::fabs(x);
    if (a <= kPiOver4) return CosineKernel(a, 0.0);
    if (!(a < HUGE_VAL)) return x - x;  // NaN for infinity and NaN
    const Reduced r = a < kMediumLimit ? ReduceMedium(a) : ReduceLarge(a);
    switch (r.quadrant) {
        case 0: return CosineKernel(r.hi, r.lo);
        case 1: return -SineKernel(r.hi, r.lo);
        case 2: return -CosineKernel(r.hi, r.lo);
        default: return SineKernel(r.hi, r.lo);
    }
}
