#include "platform/ansi_text.h"

namespace tremolo::platform {

// ASCII passes; everything else becomes '?', the default character of the
// 8-bit pages, which ends any number just as it does there.
std::string ToAnsiText(const char16_t* text, std::size_t maxBytes) {
    std::string converted;
    for (; *text != 0 && converted.size() < maxBytes; ++text) converted.push_back(*text < 0x80 ? char(*text) : '?');
    return converted;
}

}  // namespace tremolo::platform
