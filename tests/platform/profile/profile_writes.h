// Writes through ProfileWriter, shared by the tests that write files.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/profile_store.h"

struct StringWrite {
    const char16_t* section;
    const char16_t* key;
    const char16_t* text;
};

struct StructWrite {
    const char16_t* section;
    const char16_t* key;
    std::string bytes;
};

// WriteStruct with no block, but a size.
struct NullStructWrite {
    const char16_t* section;
    const char16_t* key;
    uint32_t count;
};

using ProfileWrite = std::variant<StringWrite, StructWrite, NullStructWrite>;

// All writes through one writer, then its one Commit.
bool WriteAndCommit(const std::u16string& fileName, const std::vector<ProfileWrite>& writes);

// Why the last Commit on this thread failed: errno natively, GetLastError
// on Windows; kNameNotHeld for a name the file's code page lacks.
unsigned long LastSaveError();
extern const unsigned long kNameNotHeld;
