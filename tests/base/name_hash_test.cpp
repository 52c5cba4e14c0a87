// The short name of a long one: FNV-1a's published values, and a code unit
// taken as unsigned whatever the width and signedness of its type.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/name_hash.h"

namespace {

using tremolo::base::HashDigits;

TEST(NameHash, GivesTheFnv1aDigits) {
    EXPECT_EQ(HashDigits(std::string_view("")), "cbf29ce484222325");
    EXPECT_EQ(HashDigits(std::string_view("a")), "af63dc4c8601ec8c");
    EXPECT_EQ(HashDigits(std::string_view("foobar")), "85944171f73967e8");
}

TEST(NameHash, TakesEachUnitAsUnsigned) {
    EXPECT_EQ(HashDigits(std::string_view("\xFF")), "af64724c8602eb6e");
    EXPECT_EQ(HashDigits(std::u16string_view(u"\u00FF")), HashDigits(std::string_view("\xFF")));
    EXPECT_EQ(HashDigits(std::wstring_view(L"foobar")), HashDigits(std::string_view("foobar")));
}

}  // namespace
