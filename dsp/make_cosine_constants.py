"""Prints the constants of dsp/cosine.cpp: the binary expansion of 2/pi as
64-bit words (with 64 zero bits in front) and pi/2 split into 33-bit pieces.
Exact integer arithmetic throughout; run with any Python 3."""
# Machin's formula: pi = 16 atan(1/5) - 4 atan(1/239), fixed point with B bits
B = 1600
ONE = 1 << B
def atan_inv(n):
    total = 0; term = ONE // n; k = 1; sign = 1; n2 = n*n
    while term:
        total += sign * (term // k)
        term //= n2; k += 2; sign = -sign
    return total
pi = 16*atan_inv(5) - 4*atan_inv(239)   # pi * 2^B
two_over_pi = (2 << (2*B)) // pi        # (2/pi) * 2^B
# bits of 2/pi after the binary point, with 64 zero bits in front
nbits = 21*64
stream = two_over_pi >> (B - (nbits - 64))   # top nbits-64 fraction bits
words = [(stream >> (64*(20-i))) & ((1<<64)-1) for i in range(21)]
print(",\n".join("0x%016XULL" % w for w in words))
from fractions import Fraction
import struct
pio2 = Fraction(pi, 2*ONE)
def dbl(fr):  # round-to-nearest double of a fraction
    return float(fr)
def trunc_bits(fr, bits):
    # fr truncated to `bits` significant bits
    import math
    e = math.floor(math.log2(fr))
    scale = Fraction(2)**(bits-1-e)
    return Fraction(int(fr*scale))/scale
p1 = trunc_bits(pio2, 33); r = pio2 - p1
p2 = trunc_bits(r, 33); r2 = r - p2
p3 = trunc_bits(r2, 33); r3 = r2 - p3
for name,v in [("p1",p1),("p1t",r),("p2",p2),("p2t",r2),("p3",p3),("p3t",r3)]:
    print(name, float(v).hex(), repr(float(v)))
print("invpio2", float(1/pio2).hex())
hi = float(pio2); lo = float(pio2 - Fraction(hi))
print("pio2hi", hi.hex(), "pio2lo", lo.hex())
print("pio4", float(pio2/2).hex())
