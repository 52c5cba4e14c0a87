// The host's side natively: the platform library's C API.
#include <gtest/gtest.h>

#include "platform_library/tremolo_platform.h"
#include "tests/platform/registry/registry_test_host.h"

HKEY CurrentUserKey() { return TREMOLO_HKEY_CURRENT_USER; }

// Each test program has a registry of its own.
std::u16string NewTestKeyPath() { return u"Software\\TremoloTest\\Run"; }

void SetDwordDirectly(const std::u16string& path, const std::u16string& name, uint32_t value) {
    HKEY key = nullptr;
    ASSERT_EQ(TremoloRegCreateKey(CurrentUserKey(), path.c_str(), TREMOLO_KEY_ALL_ACCESS, &key), 0);
    EXPECT_EQ(TremoloRegSetValue(key, name.c_str(), TREMOLO_REG_DWORD, &value, sizeof value), 0);
    EXPECT_EQ(TremoloRegCloseKey(key), 0);
}

void DeleteTestKey(const std::u16string& path) { TremoloRegDeleteTree(CurrentUserKey(), path.c_str()); }
