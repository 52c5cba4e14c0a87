// The dialog template: the layout's bytes read back whole, damaged bytes
// refused, and on Windows the library's own resource equal to the layout.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "dialog_template/dialog_template.h"
#include "tests/support/folded_class_names.h"
#include "ui/settings_dialog_layout.h"

#if defined(_WIN32)
#include <windows.h>
#endif

// Readable failures: the fields that differ, not raw bytes.
namespace tremolo::dialog_template {
namespace {
std::string Narrow(const std::u16string& text) { return {text.begin(), text.end()}; }
void Print(const NameOrOrdinal& name, std::ostream* os) {
    if (name.ordinal != 0)
        *os << "#" << name.ordinal;
    else
        *os << '"' << Narrow(name.name) << '"';
}
}  // namespace
void PrintTo(const DialogControl& c, std::ostream* os) {
    *os << "{id " << c.id << " style 0x" << std::hex << c.style << " ex 0x" << c.exStyle << std::dec << " help "
        << c.helpId << " at " << c.x << "," << c.y << " " << c.cx << "x" << c.cy << " class ";
    Print(c.windowClass, os);
    *os << " text ";
    Print(c.text, os);
    *os << " data " << c.creationData.size() << "}";
}
}  // namespace tremolo::dialog_template

namespace {

using tremolo::dialog_template::ReadDialogTemplate;
using tremolo::dialog_template::WriteDialogTemplate;
using tremolo::ui::SettingsDialogLayout;

TEST(DialogTemplate, LayoutReadsBackWhole) {
    const auto bytes = WriteDialogTemplate(SettingsDialogLayout());
    const auto read = ReadDialogTemplate(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, SettingsDialogLayout());
}

TEST(DialogTemplate, EveryTruncationIsRefused) {
    const auto bytes = WriteDialogTemplate(SettingsDialogLayout());
    for (size_t length = 0; length + 1 < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        // The last control's text may end without the padding that follows.
        EXPECT_FALSE(ReadDialogTemplate(std::span(bytes).first(length)).has_value());
    }
}

TEST(DialogTemplate, OtherFormsAreRefused) {
    auto bytes = WriteDialogTemplate(SettingsDialogLayout());
    auto wrongVersion = bytes;
    wrongVersion[0] = std::byte{2};
    EXPECT_FALSE(ReadDialogTemplate(wrongVersion).has_value());
    auto plainTemplate = bytes;
    plainTemplate[2] = std::byte{0};  // no signature: the older form
    EXPECT_FALSE(ReadDialogTemplate(plainTemplate).has_value());
}

#if defined(_WIN32)
// The resource the library is built with, in its language, is the layout.
TEST(DialogTemplate, LibraryResourceIsTheLayout) {
    HMODULE library = LoadLibraryExW(L"Tremolo.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(library, nullptr);
    HRSRC found = FindResourceExW(library, reinterpret_cast<LPCWSTR>(RT_DIALOG), MAKEINTRESOURCEW(31100), 0x0419);
    ASSERT_NE(found, nullptr);
    const void* data = LockResource(LoadResource(library, found));
    const auto resource = ReadDialogTemplate({static_cast<const std::byte*>(data), SizeofResource(library, found)});
    ASSERT_TRUE(resource.has_value());
    const auto read = WithClassNamesFolded(*resource);
    const auto layout = SettingsDialogLayout();
    EXPECT_EQ(read.style, layout.style);
    EXPECT_EQ(read.font, layout.font);
    ASSERT_EQ(read.controls.size(), layout.controls.size());
    for (size_t i = 0; i < layout.controls.size(); ++i) {
        SCOPED_TRACE(layout.controls[i].id);
        EXPECT_EQ(read.controls[i], layout.controls[i]);
    }
    EXPECT_EQ(read, layout);
    FreeLibrary(library);
}
#endif

}  // namespace
