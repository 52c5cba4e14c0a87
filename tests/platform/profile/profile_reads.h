// Reads through ProfileReader with their expected results, checked the
// same way in every test of the store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/profile_store.h"

// The default text is one no file in the tests holds, so that a default
// result cannot pass for a read value.
inline constexpr const char16_t* kDefaultText = u"(default)";
inline constexpr int32_t kDefaultInt = -7;

struct StringRead {
    const char16_t* section;
    const char16_t* key;
    std::u16string expected;
    std::size_t bufferChars = 1024;
    const char16_t* defaultText = kDefaultText;
};

struct IntRead {
    const char16_t* section;
    const char16_t* key;
    uint32_t expected;
    int32_t defaultValue = kDefaultInt;
};

// expected: the block's bytes, or nullopt for a refused one.
struct StructRead {
    const char16_t* section;
    const char16_t* key;
    uint32_t count;
    std::optional<std::string> expected;
};

using ProfileRead = std::variant<StringRead, IntRead, StructRead>;

// One gtest failure per read that gives something else, each naming the read.
void ExpectReads(const tremolo::platform::ProfileReader& reader, const std::vector<ProfileRead>& reads);
