// The path rules with both path forms, whatever the target.
#include <gtest/gtest.h>

#include "app/path_rules.h"

namespace {

using tremolo::platform::PathForm;

constexpr PathForm kDrive{u'\\', true};
constexpr PathForm kPosix{u'/', false};

std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

TEST(PathRules, FullPaths) {
    const struct {
        PathForm form;
        std::u16string_view name;
        bool full;
    } cases[] = {
        {kDrive, u"C:\\x\\Language.ini", true},
        {kDrive, u"C:x", true},  // drive-relative still has its drive
        {kDrive, u"C:", false},  // two characters are not enough
        {kDrive, u"\\x\\Language.ini", false},
        {kDrive, u"\\\\server\\share\\x.ini", false},
        {kDrive, u"x.ini", false},
        {kDrive, u"/x.ini", false},
        {kPosix, u"/x/Language.ini", true},
        {kPosix, u"/", true},
        {kPosix, u"x/Language.ini", false},
        {kPosix, u"C:\\x.ini", false},
        {kPosix, u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        EXPECT_EQ(tremolo::app::IsFullPath(c.name, c.form), c.full);
    }
}

TEST(PathRules, OneTrailingSeparatorGoes) {
    const struct {
        PathForm form;
        std::u16string_view path, without;
    } cases[] = {
        {kDrive, u"C:\\x\\", u"C:\\x"}, {kDrive, u"C:\\x", u"C:\\x"}, {kDrive, u"C:\\x\\\\", u"C:\\x\\"},
        {kDrive, u"C:\\x/", u"C:\\x/"}, {kPosix, u"/x/", u"/x"},      {kPosix, u"/x", u"/x"},
        {kPosix, u"/x\\", u"/x\\"},     {kPosix, u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        EXPECT_EQ(tremolo::app::WithoutTrailingSeparator(c.path, c.form), c.without);
    }
}

TEST(PathRules, NameBesideAFile) {
    const struct {
        PathForm form;
        std::u16string_view file, name, path;
    } cases[] = {
        {kDrive, u"C:\\Host\\host.exe", u"appdatadefault.ini", u"C:\\Host\\appdatadefault.ini"},
        {kDrive, u"C:\\Host\\host.exe", u"\\x.ini", u"C:\\Host\\\\x.ini"},
        {kDrive, u"C:\\Host\\host.exe", u"\\\\x.ini", u"C:\\Host\\\\\\x.ini"},
        {kDrive, u"C:\\Host/sub/host.exe", u"x.ini", u"C:\\x.ini"},  // '/' is no separator of this form
        {kDrive, u"host.exe", u"x.ini", u"x.ini"},
        {kPosix, u"/opt/host/bin/host", u"appdatadefault.ini", u"/opt/host/bin/appdatadefault.ini"},
        {kPosix, u"/opt/host/bin/host", u"sub/x.ini", u"/opt/host/bin/sub/x.ini"},
        {kPosix, u"/host", u"x.ini", u"/x.ini"},
        {kPosix, u"host", u"x.ini", u"x.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.file) + " + " + Narrow(c.name));
        EXPECT_EQ(tremolo::app::BesideFile(c.file, c.name, c.form), c.path);
    }
}

TEST(PathRules, JoinedWithTheFormsSeparator) {
    EXPECT_EQ(tremolo::app::Joined(u"C:\\ProgramData", u"Quorvel", kDrive), u"C:\\ProgramData\\Quorvel");
    EXPECT_EQ(tremolo::app::Joined(u"/srv/data", u"Quorvel", kPosix), u"/srv/data/Quorvel");
    // An empty product name leaves two separators in a row.
    EXPECT_EQ(tremolo::app::Joined(tremolo::app::Joined(u"/q", u"", kPosix), u"a.ini", kPosix), u"/q//a.ini");
}

TEST(PathRules, PathsBeyondTheBufferAreRefusedWhole) {
    const std::u16string longest(tremolo::app::kMaxPathChars, u'x');
    EXPECT_EQ(tremolo::app::WithinPathLimit(longest), longest);
    EXPECT_EQ(tremolo::app::WithinPathLimit(longest + u'x'), u"");
    EXPECT_EQ(tremolo::app::WithinPathLimit(u""), u"");
}

}  // namespace
