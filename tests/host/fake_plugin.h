// What the stand-in plug-ins (fake_plugin.cpp) say about themselves, in the
// library's UTF-16 and in the UTF-8 a host should print.
#pragma once

#include <cstdint>

inline constexpr char16_t kFakeEffectName[] = u"Trémolo ∿ 𝄞";
inline constexpr char kFakeEffectNameUtf8[] = "Trémolo ∿ 𝄞";
inline constexpr char16_t kFakeVendorName[] = u"Ærø Fakes";
inline constexpr char kFakeVendorNameUtf8[] = "Ærø Fakes";
inline constexpr uint32_t kFakeVersion = (2u << 16) | 17u;
inline constexpr char kFakeVersionText[] = "2.17";
