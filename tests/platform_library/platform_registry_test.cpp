// The platform library's registry through its C API: roots, handles,
// values, deletion and concurrent use.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform_library/platform_registry_fixture.h"
#include "tests/platform/registry/registry_test_text.h"

namespace {

// Calls the registry through its C API as a client would and checks result codes, out-parameters
// and, where order and spelling matter, the exported bytes. Root keys are fixed handles that need
// no opening; other handles come from a create or open call and are known until they are closed,
// even if their key is deleted meanwhile. The tests share one registry in the process, which the
// fixture empties before and after each of them. The last test runs two threads against it, since
// callers do no locking of their own.
TEST_F(PlatformRegistryTest, RootKeysHaveTheSystemValuesAndEachItsOwnTree) {
    const std::array<uint32_t, 4> systemValues = {0x80000000, 0x80000001, 0x80000002, 0x80000003};
    for (std::size_t i = 0; i < kRoots.size(); ++i) {
        SCOPED_TRACE(i);
        // The system's LONG constant, sign-extended into the pointer.
        EXPECT_EQ(reinterpret_cast<intptr_t>(kRoots[i]), static_cast<int32_t>(systemValues[i]));
        TremoloRegCloseKey(Create(kRoots[i], u"Software\\Only"));
        for (HKEY other : kRoots)
            EXPECT_EQ(OpenResult(other, u"Software\\Only"),
                      other == kRoots[i] ? TREMOLO_REG_SUCCESS : TREMOLO_REG_NOT_FOUND);
        // Without this the next round would find the key under the previous root, where it must be
        // missing.
        ClearAll();
    }
}

TEST_F(PlatformRegistryTest, HandlesNeverGivenOutAreRefusedWithoutBeingTouched) {
    // A real address, so a library that took the handle for a pointer could write here; the check
    // at the end shows that it did not.
    int local = 0;
    HKEY closed = Create(TREMOLO_HKEY_CURRENT_USER, u"Closed");
    TremoloRegCloseKey(closed);
    const std::array<HKEY, 5> handles = {
        nullptr,
        reinterpret_cast<HKEY>(&local),
        closed,
        TREMOLO_PREDEFINED_KEY(4),                      // a predefined key we do not have
        reinterpret_cast<HKEY>(uintptr_t{0x80000001}),  // HKEY_CURRENT_USER not sign-extended
    };
    for (HKEY handle : handles) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(handle));
        HKEY key = nullptr;
        uint32_t value = 0, size = sizeof value;
        EXPECT_EQ(TremoloRegCreateKey(handle, u"A", TREMOLO_KEY_ALL_ACCESS, &key), TREMOLO_REG_INVALID_HANDLE);
        EXPECT_EQ(TremoloRegOpenKey(handle, u"A", TREMOLO_KEY_READ, &key), TREMOLO_REG_INVALID_HANDLE);
        EXPECT_EQ(TremoloRegSetValue(handle, u"v", TREMOLO_REG_DWORD, &value, size), TREMOLO_REG_INVALID_HANDLE);
        EXPECT_EQ(TremoloRegQueryValue(handle, u"v", nullptr, &value, &size), TREMOLO_REG_INVALID_HANDLE);
        EXPECT_EQ(TremoloRegDeleteTree(handle, nullptr), TREMOLO_REG_INVALID_HANDLE);
        EXPECT_EQ(TremoloRegExport(handle, nullptr, &size), TREMOLO_REG_INVALID_HANDLE);
        EXPECT_EQ(TremoloRegCloseKey(handle), TREMOLO_REG_INVALID_HANDLE);
    }
    EXPECT_EQ(local, 0);
}

TEST_F(PlatformRegistryTest, AClosedHandleIsNotHandedOutAgain) {
    HKEY first = Create(TREMOLO_HKEY_CURRENT_USER, u"First");
    TremoloRegCloseKey(first);
    HKEY second = Create(TREMOLO_HKEY_CURRENT_USER, u"Second");
    // Were the value used again, a caller still holding the first handle could close or change the
    // second key through it.
    EXPECT_NE(second, first);
    EXPECT_EQ(TremoloRegCloseKey(first), TREMOLO_REG_INVALID_HANDLE);
    TremoloRegCloseKey(second);
}

TEST_F(PlatformRegistryTest, ClosingARootKeyLeavesItUsable) {
    // Closing a root reports success but ends nothing: the write below goes through the same
    // handle.
    EXPECT_EQ(TremoloRegCloseKey(TREMOLO_HKEY_CURRENT_USER), TREMOLO_REG_SUCCESS);
    SetDword(TREMOLO_HKEY_CURRENT_USER, u"Still", 1);
}

TEST_F(PlatformRegistryTest, QueryTellsTypeAndSize) {
    HKEY key = Create(TREMOLO_HKEY_CURRENT_USER, u"Preset");
    const std::array<uint8_t, 8> curve = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(TremoloRegSetValue(key, u"Curve", TREMOLO_REG_BINARY, curve.data(), curve.size()), TREMOLO_REG_SUCCESS);

    uint32_t type = 0, size = 0;
    EXPECT_EQ(TremoloRegQueryValue(key, u"Curve", &type, nullptr, &size), TREMOLO_REG_SUCCESS);
    EXPECT_EQ(type, uint32_t{TREMOLO_REG_BINARY});
    EXPECT_EQ(size, curve.size());

    std::array<uint8_t, 4> shortBuffer{};
    // Both are reset, so what the first query left cannot pass for an answer. The size goes in as
    // the capacity, 4, and comes out as the 8 bytes needed.
    type = 0;
    size = shortBuffer.size();
    EXPECT_EQ(TremoloRegQueryValue(key, u"Curve", &type, shortBuffer.data(), &size), TREMOLO_REG_MORE_DATA);
    EXPECT_EQ(type, uint32_t{TREMOLO_REG_BINARY});
    EXPECT_EQ(size, curve.size());

    // A buffer without a size is refused, as its capacity would be unknown; with neither, the call
    // just tells whether the value exists.
    EXPECT_EQ(TremoloRegQueryValue(key, u"Curve", nullptr, shortBuffer.data(), nullptr), TREMOLO_REG_INVALID_PARAMETER);
    EXPECT_EQ(TremoloRegQueryValue(key, u"Curve", nullptr, nullptr, nullptr), TREMOLO_REG_SUCCESS);
    TremoloRegCloseKey(key);
}

TEST_F(PlatformRegistryTest, ANullOrEmptyNameIsTheDefaultValue) {
    HKEY key = Create(TREMOLO_HKEY_CURRENT_USER, u"Preset");
    SetDword(key, nullptr, 5);
    uint32_t value = 0;
    EXPECT_EQ(QueryDword(key, u"", value), TREMOLO_REG_SUCCESS);
    EXPECT_EQ(value, 5u);
    TremoloRegCloseKey(key);
}

TEST_F(PlatformRegistryTest, AReplacedValueKeepsThePlaceAndSpellingOfItsName) {
    HKEY key = Create(TREMOLO_HKEY_CURRENT_USER, u"Preset");
    SetDword(key, u"Volume", 1);
    SetDword(key, u"Rate", 2);
    // Names match without regard to case, so this replaces the first value. In the export it stays
    // ahead of Rate and is still spelled Volume, with the new 3.
    SetDword(key, u"VOLUME", 3);
    std::vector<uint8_t> file(4096);
    uint32_t size = file.size();
    ASSERT_EQ(TremoloRegExport(key, file.data(), &size), TREMOLO_REG_SUCCESS);
    file.resize(size);
    EXPECT_EQ(file, Utf16LeBytes(u"Windows Registry Editor Version 5.00\r\n\r\n"
                                 u"[HKEY_CURRENT_USER\\Preset]\r\n"
                                 u"\"Volume\"=dword:00000003\r\n"
                                 u"\"Rate\"=dword:00000002\r\n\r\n"));
    TremoloRegCloseKey(key);
}

TEST_F(PlatformRegistryTest, PathsAreCheckedAsTheSystemChecksThem) {
    struct Case {
        const char16_t* path;
        int32_t result;
        const char16_t* opensAs;  // for those created
    };
    const Case cases[] = {
        {u"\\Leading", TREMOLO_REG_BAD_PATHNAME, nullptr},
        {u"Doubled\\\\And\\Trailing\\", TREMOLO_REG_SUCCESS, u"Doubled\\And\\Trailing"},
        {u"Line\nBreak", TREMOLO_REG_INVALID_PARAMETER, nullptr},
        {u"Carriage\rReturn", TREMOLO_REG_INVALID_PARAMETER, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.path));
        HKEY key = nullptr;
        EXPECT_EQ(TremoloRegCreateKey(TREMOLO_HKEY_CURRENT_USER, c.path, TREMOLO_KEY_ALL_ACCESS, &key), c.result);
        // A refused create leaves the key null. The close below then gets a null handle, which it
        // refuses with a result code, so both outcomes can share it.
        EXPECT_EQ(key == nullptr, c.result != TREMOLO_REG_SUCCESS);
        TremoloRegCloseKey(key);
        // Doubled and trailing backslashes are dropped, so the key is reachable by the plain path
        // of three names.
        if (c.opensAs != nullptr) {
            EXPECT_EQ(OpenResult(TREMOLO_HKEY_CURRENT_USER, c.opensAs), TREMOLO_REG_SUCCESS);
        }
    }
    const uint32_t value = 1;
    EXPECT_EQ(TremoloRegSetValue(TREMOLO_HKEY_CURRENT_USER, u"a\nb", TREMOLO_REG_DWORD, &value, sizeof value),
              TREMOLO_REG_INVALID_PARAMETER);
    EXPECT_EQ(TremoloRegSetValue(TREMOLO_HKEY_CURRENT_USER, u"v", TREMOLO_REG_DWORD, nullptr, 4),
              TREMOLO_REG_INVALID_PARAMETER);
}

TEST_F(PlatformRegistryTest, KeysLieAtMost512NamesBelowTheirRoot) {
    std::u16string path = u"k";
    // One name to start with and 511 more from the loop make 512, the deepest key allowed.
    for (int depth = 1; depth < 512; ++depth) path += u"\\k";
    HKEY deepest = Create(TREMOLO_HKEY_USERS, path);
    HKEY key = nullptr;
    // Depth is counted from the root, not from the handle: one name below the deepest key is the
    // 513th, just as in the single path after it.
    EXPECT_EQ(TremoloRegCreateKey(deepest, u"one-too-many", TREMOLO_KEY_ALL_ACCESS, &key),
              TREMOLO_REG_INVALID_PARAMETER);
    EXPECT_EQ(TremoloRegCreateKey(TREMOLO_HKEY_USERS, (path + u"\\k").c_str(), TREMOLO_KEY_ALL_ACCESS, &key),
              TREMOLO_REG_INVALID_PARAMETER);
    TremoloRegCloseKey(deepest);
}

TEST_F(PlatformRegistryTest, HandlesOnADeletedKeyRefuseAllButClosing) {
    HKEY key = Create(TREMOLO_HKEY_CURRENT_USER, u"Software\\Tremolo\\Preset");
    SetDword(key, u"Volume", 1);
    // The path is given in another case. Tremolo and the open Preset below it go; Software stays.
    ASSERT_EQ(TremoloRegDeleteTree(TREMOLO_HKEY_CURRENT_USER, u"software\\TREMOLO"), TREMOLO_REG_SUCCESS);

    uint32_t value = 0, size = sizeof value;
    HKEY below = nullptr;
    // The handle itself is still known, hence a result of its own rather than the one for an
    // invalid handle. Closing must keep working, or the handle could not be given back.
    EXPECT_EQ(TremoloRegSetValue(key, u"Volume", TREMOLO_REG_DWORD, &value, size), TREMOLO_REG_KEY_DELETED);
    EXPECT_EQ(TremoloRegQueryValue(key, u"Volume", nullptr, &value, &size), TREMOLO_REG_KEY_DELETED);
    EXPECT_EQ(TremoloRegCreateKey(key, u"Below", TREMOLO_KEY_ALL_ACCESS, &below), TREMOLO_REG_KEY_DELETED);
    EXPECT_EQ(TremoloRegExport(key, nullptr, &size), TREMOLO_REG_KEY_DELETED);
    EXPECT_EQ(TremoloRegCloseKey(key), TREMOLO_REG_SUCCESS);

    EXPECT_EQ(OpenResult(TREMOLO_HKEY_CURRENT_USER, u"Software\\Tremolo"), TREMOLO_REG_NOT_FOUND);
    EXPECT_EQ(OpenResult(TREMOLO_HKEY_CURRENT_USER, u"Software"), TREMOLO_REG_SUCCESS);
    EXPECT_EQ(TremoloRegDeleteTree(TREMOLO_HKEY_CURRENT_USER, u"Software\\Tremolo"), TREMOLO_REG_NOT_FOUND);

    // Made again, the key starts empty.
    key = Create(TREMOLO_HKEY_CURRENT_USER, u"Software\\Tremolo\\Preset");
    EXPECT_EQ(QueryDword(key, u"Volume", value), TREMOLO_REG_NOT_FOUND);
    TremoloRegCloseKey(key);
}

TEST_F(PlatformRegistryTest, DeletingTheTreeOfAKeyWithoutAPathEmptiesIt) {
    HKEY key = Create(TREMOLO_HKEY_CURRENT_USER, u"Preset");
    SetDword(key, u"Volume", 1);
    TremoloRegCloseKey(Create(key, u"Left"));
    // With a path the named key goes too; with null the values and subkeys go and the key stays,
    // so the open handle remains usable.
    ASSERT_EQ(TremoloRegDeleteTree(key, nullptr), TREMOLO_REG_SUCCESS);

    uint32_t value = 0;
    EXPECT_EQ(QueryDword(key, u"Volume", value), TREMOLO_REG_NOT_FOUND);
    EXPECT_EQ(OpenResult(key, u"Left"), TREMOLO_REG_NOT_FOUND);
    SetDword(key, u"Volume", 2);  // the key itself is still there
    TremoloRegCloseKey(key);
}

// Without the lock the handle table and the tree would be changed by both
// threads at once; each thread checks that it reads back its own values.
TEST_F(PlatformRegistryTest, TwoThreadsCanUseTheRegistryAtOnce) {
    auto work = [](std::u16string name, int32_t& failures) {
        for (uint32_t i = 0; i < 2000; ++i) {
            HKEY key = nullptr;
            uint32_t value = 0, size = sizeof value;
            // The chain stops at the first call that fails or at a value read back wrong, so a
            // round adds at most one failure. The export covers the whole root and so walks the
            // other thread's key while that thread may be writing to it.
            const bool done =
                TremoloRegCreateKey(TREMOLO_HKEY_CURRENT_USER, name.c_str(), TREMOLO_KEY_ALL_ACCESS, &key) == 0 &&
                TremoloRegSetValue(key, u"Count", TREMOLO_REG_DWORD, &i, sizeof i) == 0 &&
                TremoloRegQueryValue(key, u"Count", nullptr, &value, &size) == 0 && value == i &&
                TremoloRegExport(TREMOLO_HKEY_CURRENT_USER, nullptr, &size) == 0 && TremoloRegCloseKey(key) == 0;
            failures += done ? 0 : 1;
        }
    };
    // One counter for each thread, read only after both joins, so they need no lock.
    int32_t uiFailures = 0, audioFailures = 0;
    std::thread ui(work, u"Ui", std::ref(uiFailures));
    std::thread audio(work, u"Audio", std::ref(audioFailures));
    ui.join();
    audio.join();
    EXPECT_EQ(uiFailures, 0);
    EXPECT_EQ(audioFailures, 0);
}

}  // namespace
