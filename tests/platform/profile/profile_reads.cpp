/*
 * Checks a list of expected reads against one reader. ExpectReads visits each variant, and the
 * type it holds picks the ExpectRead overload at compile time, which makes one call to the reader
 * and compares what comes back. The checks are EXPECT ones, so a failed read doesn't stop those
 * after it, and the scoped trace tells which read it was.
 */
#include "tests/platform/profile/profile_reads.h"

#include <gtest/gtest.h>

#include "tests/platform/profile/scratch_files.h"

using tremolo::platform::ProfileReader;

namespace {

std::string Describe(const char16_t* section, const char16_t* key) {
    return "[" + Printable(section) + "] " + Printable(key);
}

void ExpectRead(const ProfileReader& reader, const StringRead& read) {
    SCOPED_TRACE(Describe(read.section, read.key) + " as string, buffer of " + std::to_string(read.bufferChars));
    EXPECT_EQ(reader.GetString(read.section, read.key, read.defaultText, read.bufferChars), read.expected);
}

void ExpectRead(const ProfileReader& reader, const IntRead& read) {
    SCOPED_TRACE(Describe(read.section, read.key) + " as int");
    EXPECT_EQ(reader.GetInt(read.section, read.key, read.defaultValue), read.expected);
}

// The buffer starts with a fill no block of the tests has, and a refused
// block must leave all of it.
void ExpectRead(const ProfileReader& reader, const StructRead& read) {
    SCOPED_TRACE(Describe(read.section, read.key) + " as block of " + std::to_string(read.count));
    const std::string untouched(read.count, '\xEE');
    std::string buffer = untouched;
    const bool accepted = reader.GetStruct(read.section, read.key, buffer.data(), read.count);
    EXPECT_EQ(accepted, read.expected.has_value());
    // An accepted block must match the whole buffer, so the expected bytes have to be exactly
    // count long.
    EXPECT_EQ(buffer, read.expected.value_or(untouched));
}

}  // namespace

void ExpectReads(const ProfileReader& reader, const std::vector<ProfileRead>& reads) {
    for (const ProfileRead& read : reads) std::visit([&](const auto& r) { ExpectRead(reader, r); }, read);
}
