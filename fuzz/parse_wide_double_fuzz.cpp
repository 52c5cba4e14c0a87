// The number reader against the C library's own, on any text.
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/require.h"
#include "number_text/value_text.h"

namespace {

// What the C library reads from the same bytes, where both readers agree on
// the language: no hexadecimal, no inf or nan words.
bool ComparableWithStrtod(const std::string& bytes) {
    return bytes.find_first_of("xXiInN") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    text = text.c_str();  // up to the first terminator, as the reader sees it
    const double value = ParseWideDouble(text.c_str());
    if (std::isnan(value)) std::abort();

    std::string bytes;
    for (char16_t c : text.substr(0, 99)) bytes.push_back(c < 0x80 ? char(c) : '?');
    if (ComparableWithStrtod(bytes)) {
        std::setlocale(LC_NUMERIC, "C");
        const double expected = std::strtod(bytes.c_str(), nullptr);
        if (!(value == expected)) std::abort();
    }
    return 0;
}
