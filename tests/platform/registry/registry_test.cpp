// The registry operations the presets use, through platform/registry.h: on
// Windows the system registry, elsewhere the platform library's. Both
// targets run these same expectations.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "tests/platform/registry/registry_test_host.h"
#include "tests/platform/registry/registry_test_text.h"

using namespace tremolo::platform;

namespace {

// Both targets must return exactly these numbers, so they are written out here and compared as
// they are.
constexpr int32_t kNotFound = 2;
constexpr int32_t kAccessDenied = 5;
constexpr int32_t kInvalidHandle = 6;
constexpr int32_t kMoreData = 234;
constexpr uint32_t kTypeString = 1;
constexpr uint32_t kTypeBinary = 3;

// Each test works below a key of its own under HKEY_CURRENT_USER.
class RegistryTest : public ::testing::Test {
protected:
    // gtest runs this even after an ASSERT has ended the test early. The native NewTestKeyPath
    // gives the same path each time, so without the deletion one test would find the keys of the
    // test before it.
    void TearDown() override { DeleteTestKey(base_); }

    // Adds the separator itself, so below must not begin with a backslash: u"Preset" gives base_
    // followed by \Preset.
    std::u16string Path(std::u16string_view below) const { return base_ + u'\\' + std::u16string(below); }

    // A handle as the preset saver gets one: created, for writing.
    HKEY Created(std::u16string_view below) const {
        HKEY key = nullptr;
        // The string from Path lives until the end of this full expression, long enough for the
        // call to read it. An ASSERT cannot stand in a function that returns a value, so a failure
        // is only recorded and the caller still gets key.
        EXPECT_EQ(RegistryCreateKey(CurrentUserKey(), Path(below).c_str(), &key), kRegistrySuccess);
        return key;
    }
    // A handle as the preset loader gets one: opened, for reading.
    HKEY Opened(std::u16string_view below) const {
        HKEY key = nullptr;
        EXPECT_EQ(RegistryOpenKey(CurrentUserKey(), Path(below).c_str(), &key), kRegistrySuccess);
        return key;
    }
    void SetAndClose(std::u16string_view below, const char16_t* name, uint32_t type, const void* data,
                     uint32_t size) const {
        // Closes the handle before returning, so a test reads the value back through a handle of
        // its own. It has to, since a created handle may not query.
        HKEY key = Created(below);
        EXPECT_EQ(RegistrySetValue(key, name, type, data, size), kRegistrySuccess);
        EXPECT_EQ(RegistryCloseKey(key), kRegistrySuccess);
    }

    // gtest constructs a new fixture for each test, so NewTestKeyPath is asked once per test,
    // before the test's body runs.
    const std::u16string base_ = NewTestKeyPath();
};

TEST_F(RegistryTest, CreateMakesEveryKeyOnThePath) {
    // Only the deepest path is created and its handle closed again; the loop then opens each
    // shorter path, which nothing else has made.
    EXPECT_EQ(RegistryCloseKey(Created(u"Presets\\Slow\\Left")), kRegistrySuccess);
    for (const char16_t* below : {u"Presets", u"Presets\\Slow", u"Presets\\Slow\\Left"}) {
        SCOPED_TRACE(Printable(below));
        HKEY key = Opened(below);
        EXPECT_NE(key, nullptr);
        RegistryCloseKey(key);
    }
}

TEST_F(RegistryTest, KeyNamesMatchWithoutRegardToCase) {
    struct Case {
        const char16_t* created;
        const char16_t* opened;
        int32_t result;
    };
    // The rows share one test key, and the keys of earlier rows still exist when a later one is
    // opened. The last row therefore needs every other name here to differ from I.
    const Case cases[] = {
        {u"Tempo", u"tEMPO", kRegistrySuccess},
        {u"\u00C4quator", u"\u00E4QUATOR", kRegistrySuccess},              // Latin-1 letters
        {u"\u0416\u0443\u043A", u"\u0436\u0423\u041A", kRegistrySuccess},  // Cyrillic
        {u"\u0131", u"I", kNotFound},                                      // dotless i is not a lower-case I
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.created) + " opened as " + Printable(c.opened));
        RegistryCloseKey(Created(c.created));
        HKEY key = nullptr;
        EXPECT_EQ(RegistryOpenKey(CurrentUserKey(), Path(c.opened).c_str(), &key), c.result);
        // A refused open has given no handle to close.
        if (c.result == kRegistrySuccess) RegistryCloseKey(key);
    }
}

TEST_F(RegistryTest, KeepsATypeNoneValueOfFourBytes) {
    // 900 is 0x384, so two of the four bytes are not zero and a value cut to one byte would be
    // noticed.
    const uint32_t saved = 900;
    SetAndClose(u"Preset", u"Volume", kRegistryTypeNone, &saved, sizeof saved);

    HKEY key = Opened(u"Preset");
    for (const char16_t* name : {u"Volume", u"VOLUME"}) {
        SCOPED_TRACE(Printable(name));
        // size is the buffer's capacity on the way in and the value's length on the way out.
        // Declaring both variables inside the loop gives the second name a fresh start.
        uint32_t loaded = 0, size = sizeof loaded;
        EXPECT_EQ(RegistryQueryValue(key, name, &loaded, &size), kRegistrySuccess);
        EXPECT_EQ(loaded, saved);
        EXPECT_EQ(size, sizeof loaded);
    }
    RegistryCloseKey(key);
}

TEST_F(RegistryTest, ReplacesAValueOfAnotherTypeAndLength) {
    // Twelve bytes: five characters and the terminator, two bytes each. The second value has only
    // four, so a leftover length would show.
    const char16_t text[] = u"hello";
    SetAndClose(u"Preset", u"Volume", kTypeString, text, sizeof text);
    const uint32_t saved = 900;
    SetAndClose(u"Preset", u"Volume", kRegistryTypeNone, &saved, sizeof saved);

    HKEY key = Opened(u"Preset");
    // As long as the replaced text, so if the old value were still there the query would succeed
    // with a size of 12 and fail the size check, not run out of room.
    unsigned char loaded[sizeof text] = {};
    uint32_t size = sizeof loaded;
    EXPECT_EQ(RegistryQueryValue(key, u"Volume", loaded, &size), kRegistrySuccess);
    EXPECT_EQ(size, sizeof saved);
    EXPECT_EQ(std::memcmp(loaded, &saved, sizeof saved), 0);
    RegistryCloseKey(key);
}

TEST_F(RegistryTest, ReadsADwordValueWrittenByOtherMeans) {
    // Creates the key as well, so no Created call comes first. RegistryQueryValue is told no type,
    // so a REG_DWORD has to load just like the presets' own values.
    SetDwordDirectly(Path(u"Preset"), u"Rate", 44100);

    HKEY key = Opened(u"Preset");
    uint32_t loaded = 0, size = sizeof loaded;
    EXPECT_EQ(RegistryQueryValue(key, u"Rate", &loaded, &size), kRegistrySuccess);
    EXPECT_EQ(loaded, 44100u);
    EXPECT_EQ(size, sizeof loaded);
    RegistryCloseKey(key);
}

TEST_F(RegistryTest, MissingKeysAndValuesAreNotFound) {
    RegistryCloseKey(Created(u"Preset"));
    // A missing key, a missing key below one that exists, and a name that exists elsewhere but is
    // asked for below a missing parent.
    for (const char16_t* below : {u"Missing", u"Preset\\Missing", u"Missing\\Preset"}) {
        SCOPED_TRACE(Printable(below));
        HKEY key = nullptr;
        EXPECT_EQ(RegistryOpenKey(CurrentUserKey(), Path(below).c_str(), &key), kNotFound);
    }
    HKEY key = Opened(u"Preset");
    // A starting value other than 0 shows whether a failed query cleared or overwrote the buffer.
    uint32_t loaded = 7, size = sizeof loaded;
    EXPECT_EQ(RegistryQueryValue(key, u"Missing", &loaded, &size), kNotFound);
    EXPECT_EQ(loaded, 7u);
    RegistryCloseKey(key);
}

TEST_F(RegistryTest, AValueLongerThanTheBufferIsNotCopied) {
    const std::array<unsigned char, 8> saved = {1, 2, 3, 4, 5, 6, 7, 8};
    SetAndClose(u"Preset", u"Curve", kTypeBinary, saved.data(), saved.size());

    HKEY key = Opened(u"Preset");
    std::array<unsigned char, 4> shortBuffer;
    // 0xAA is none of the saved bytes 1 to 8, so even a partly copied value would be visible.
    shortBuffer.fill(0xAA);
    uint32_t size = shortBuffer.size();
    EXPECT_EQ(RegistryQueryValue(key, u"Curve", shortBuffer.data(), &size), kMoreData);
    EXPECT_EQ(size, saved.size());  // the size it needs
#ifndef _WIN32
    // Windows leaves the buffer's content undefined; ours promises it untouched.
    EXPECT_EQ(shortBuffer, (std::array<unsigned char, 4>{0xAA, 0xAA, 0xAA, 0xAA}));
#endif
    std::array<unsigned char, 8> fullBuffer{};
    // size still holds the 8 reported by the failed query, which is also fullBuffer's capacity, so
    // it is passed on without being set again.
    EXPECT_EQ(RegistryQueryValue(key, u"Curve", fullBuffer.data(), &size), kRegistrySuccess);
    EXPECT_EQ(fullBuffer, saved);
    RegistryCloseKey(key);
}

TEST_F(RegistryTest, AClosedHandleIsRefused) {
    HKEY key = Created(u"Preset");
    ASSERT_EQ(RegistryCloseKey(key), kRegistrySuccess);

    const uint32_t value = 1;
    uint32_t loaded = 0, size = sizeof loaded;
    HKEY below = nullptr;
    // Nothing is opened between the close and these calls, because the system may give a closed
    // handle's number to the next key opened.
    EXPECT_EQ(RegistrySetValue(key, u"Volume", kRegistryTypeNone, &value, sizeof value), kInvalidHandle);
    EXPECT_EQ(RegistryQueryValue(key, u"Volume", &loaded, &size), kInvalidHandle);
    EXPECT_EQ(RegistryOpenKey(key, u"Below", &below), kInvalidHandle);
    EXPECT_EQ(RegistryCloseKey(key), kInvalidHandle);
}

// The saver's handle only writes and the loader's only reads, on both
// targets, so code that mixes them fails natively too.
TEST_F(RegistryTest, HandlesAllowOnlyWhatTheyWereOpenedFor) {
    const uint32_t value = 1;
    SetAndClose(u"Preset", u"Volume", kRegistryTypeNone, &value, sizeof value);

    // Creating a key that already exists opens it. The value is there, so the refusal below comes
    // from the handle's access and not from a missing name.
    HKEY writing = Created(u"Preset");
    uint32_t loaded = 0, size = sizeof loaded;
    EXPECT_EQ(RegistryQueryValue(writing, u"Volume", &loaded, &size), kAccessDenied);
    RegistryCloseKey(writing);

    HKEY reading = Opened(u"Preset");
    EXPECT_EQ(RegistrySetValue(reading, u"Volume", kRegistryTypeNone, &value, sizeof value), kAccessDenied);
    RegistryCloseKey(reading);
}

}  // namespace
