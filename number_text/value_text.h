// The texts that preset stores keep numbers in.
#pragma once

#include <cstdint>
#include <string>

// The number at the start of a text, as the C library's atof reads it in
// the "C" locale: leading white space, a sign, digits with a full stop as
// decimal point, an exponent; 0.0 when there is none. The text is taken in
// the system's 8-bit code page and only its first 99 bytes are read.
double ParseWideDouble(const char16_t* text);

// "%d" of the 32 bits as a signed number.
std::u16string FormatInt(int32_t value);
// "%g": six significant digits, trailing zeros dropped, exponent of at
// least two digits. Locale-independent.
std::u16string FormatDouble(double value);
