// The tree reads an integer's text as the host's C runtime does, unit by
// unit, checked against that runtime itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "xmltree/value_forms.h"

namespace {

using WideToInt = int(__cdecl*)(const wchar_t*);

WideToInt RuntimeWtoi() {
    const HMODULE runtime = LoadLibraryW(L"msvcr90.dll");
    return runtime == nullptr
               ? nullptr
               : reinterpret_cast<WideToInt>(reinterpret_cast<void (*)()>(GetProcAddress(runtime, "_wtoi")));
}

// Every unit as a digit after "1" and as a blank before "7".
TEST(HostRuntimeIntegers, EveryUnitIsADigitOrABlankExactlyWhereTheRuntimesWtoiTakesIt) {
    const WideToInt wtoi = RuntimeWtoi();
    ASSERT_NE(wtoi, nullptr);
    std::vector<std::string> differences;
    for (unsigned unit = 1; unit <= 0xFFFF; ++unit) {
        const char16_t c = static_cast<char16_t>(unit);
        for (const std::u16string& text : {std::u16string{u'1', c}, std::u16string{c, u'7'}}) {
            const int ours = ParseDecimalInt(text.c_str());
            const int runtimes = wtoi(reinterpret_cast<const wchar_t*>(text.c_str()));
            char line[64];
            std::snprintf(line, sizeof line, "U+%04X in %s: %d, the runtime %d", unit,
                          text.front() == u'1' ? "1?" : "?7", ours, runtimes);
            if (ours != runtimes) differences.push_back(line);
        }
    }
    EXPECT_EQ(differences.size(), 0u);
    for (std::size_t i = 0; i < differences.size() && i < 20; ++i) ADD_FAILURE() << differences[i];
}

}  // namespace
