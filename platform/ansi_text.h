// Text in the system's 8-bit code page, for readers of numbers.
#pragma once

#include <cstddef>
#include <string>

namespace tremolo::platform {

// The text converted as the platform converts it to its ANSI code page
// (characters the page lacks become its default character), cut to at most
// maxBytes bytes.
std::string ToAnsiText(const char16_t* text, std::size_t maxBytes);

}  // namespace tremolo::platform
