// The plug-in reports its names as UTF-16; the terminal wants UTF-8.
#pragma once

#include <string>

#include "plugin/host_contract.h"

// Null gives an empty string; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(const TremoloChar* text);
