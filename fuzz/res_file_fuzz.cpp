// Any bytes as a compiled resource file, as a language's .res is read: either
// refused whole, or every entry's data lies inside the input and can be read;
// and every entry as a string table's block, whose strings lie inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/portable/res_file.h"
#include "platform/string_block.h"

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
        // Any entry's data as a block: what comes out was inside it.
        std::size_t units = 0;
        for (std::uint16_t id = 0; id < tremolo::platform::kStringsPerBlock; ++id)
            if (const auto text = tremolo::platform::StringInBlock(entry.data, id)) {
                units += text->size();
                for (const char16_t unit : *text) sum += unit;
            }
        Require(2 * (units + tremolo::platform::kStringsPerBlock) <= entry.data.size() || units == 0);
    }
    const auto dialog = tremolo::platform::FindResource(*entries, 5, 31100);
    Require(dialog.empty() || dialog.data() >= file.data());
    g_byteSum = sum;
    return 0;
}
