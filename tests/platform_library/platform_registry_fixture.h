// The fixture of the platform library's registry tests: an empty registry
// for each test, and short forms of the calls they make most.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "platform_library/tremolo_platform.h"

inline const std::array<HKEY, 4> kRoots = {TREMOLO_HKEY_CLASSES_ROOT, TREMOLO_HKEY_CURRENT_USER,
                                           TREMOLO_HKEY_LOCAL_MACHINE, TREMOLO_HKEY_USERS};

// Every test starts from, and leaves, an empty registry.
class PlatformRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ClearAll(); }
    void TearDown() override { ClearAll(); }

    static void ClearAll() {
        for (HKEY root : kRoots) ASSERT_EQ(TremoloRegDeleteTree(root, nullptr), TREMOLO_REG_SUCCESS);
    }
    static HKEY Create(HKEY parent, std::u16string_view path, uint32_t access = TREMOLO_KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        EXPECT_EQ(TremoloRegCreateKey(parent, std::u16string(path).c_str(), access, &key), TREMOLO_REG_SUCCESS);
        return key;
    }
    static int32_t OpenResult(HKEY parent, std::u16string_view path) {
        HKEY key = nullptr;
        const int32_t result = TremoloRegOpenKey(parent, std::u16string(path).c_str(), TREMOLO_KEY_READ, &key);
        if (result == TREMOLO_REG_SUCCESS) TremoloRegCloseKey(key);
        return result;
    }
    static void SetDword(HKEY key, const char16_t* name, uint32_t value) {
        EXPECT_EQ(TremoloRegSetValue(key, name, TREMOLO_REG_DWORD, &value, sizeof value), TREMOLO_REG_SUCCESS);
    }
    static int32_t QueryDword(HKEY key, const char16_t* name, uint32_t& value) {
        uint32_t size = sizeof value;
        return TremoloRegQueryValue(key, name, nullptr, &value, &size);
    }
};
