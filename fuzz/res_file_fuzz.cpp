// Any bytes as a compiled resource file, as a language's .res is read: either
// refused whole, or every entry's data lies inside the input and can be read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/portable/res_file.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

volatile unsigned g_byteSum;  // keeps the reads of every byte

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> file(reinterpret_cast<const std::byte*>(data), size);
    const auto entries = tremolo::platform::ReadResourceFile(file);
    if (!entries) return 0;
    unsigned sum = 0;
    for (const auto& entry : *entries) {
        Require(entry.data.data() >= file.data() && entry.data.data() + entry.data.size() <= file.data() + file.size());
        // Every byte read once: the sanitizer sees any read past the input.
        for (const std::byte b : entry.data) sum += std::to_integer<unsigned>(b);
    }
    const auto dialog = tremolo::platform::FindResource(*entries, 5, 31100);
    Require(dialog.empty() || dialog.data() >= file.data());
    g_byteSum = sum;
    return 0;
}
