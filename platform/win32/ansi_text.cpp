#include "platform/ansi_text.h"

#include <windows.h>

namespace tremolo::platform {

std::string ToAnsiText(const char16_t* text, std::size_t maxBytes) {
    const auto* wide = reinterpret_cast<const wchar_t*>(text);
    const int needed = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string converted(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, converted.data(), needed, nullptr, nullptr);
    converted.resize(static_cast<std::size_t>(needed) - 1);  // the terminator
    if (converted.size() > maxBytes) converted.resize(maxBytes);
    return converted;
}

}  // namespace tremolo::platform
