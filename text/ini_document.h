// The lines of a profile file's text as the Win32 profile functions see
// them, and the smallest edit that sets a key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/ini_text.h"

namespace tremolo::text {

// Names match with the blanks around them removed and without regard to
// ASCII case. The lines before the first section header form the section
// with the empty name. Only the first section of a name, and in it the first
// line of a key, count. A line is a section header when it starts with '['
// and has a ']' (the name ends at the last one); any other line that is not
// blank names a key, with its value after the first '=' (lines starting with
// ';' too: the Win32 functions find them by name as well).
class IniDocument {
public:
    explicit IniDocument(std::u16string text = {});

    // The key's value with the blanks around it removed and cut at a NUL;
    // nullopt for a missing key and for a key's line without '='.
    std::optional<std::u16string_view> Find(std::u16string_view section, std::u16string_view key) const;

    // Sets a key as WritePrivateProfileString does: names and value without
    // their blanks, the value cut at a line break. The key's line is changed
    // in place; a new key goes after the last key line of its section, a new
    // section at the end. Returns false, changing nothing, for a name the
    // file cannot hold without changing how other lines read (a line break,
    // a NUL, and in a key '=' or a leading '[').
    bool Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);

    // Deletes a key's line (with its line break) as WritePrivateProfileString
    // does for a null value; a missing key changes nothing.
    void Remove(std::u16string_view section, std::u16string_view key);

    // Every section's name once, in the file's order, as its first header
    // spells it; not the unnamed one before the first header.
    std::vector<std::u16string_view> SectionNames() const;

    // The same sections, each with its text: its first header's line and
    // the lines up to the next header, which are all the reads see of it
    // (for the empty name, the lines before the first header).
    struct Section {
        std::u16string_view name;
        std::u16string_view text;
    };
    std::vector<Section> Sections() const;

    const std::u16string& Text() const { return text_; }
    // The text as stretches kept from the text the document was made with
    // and new ones, so that a file's untouched lines can keep their bytes.
    const std::vector<TextPiece>& Pieces() const { return pieces_; }

private:
    // Replaces `removed` units at `at` with `inserted`.
    void Splice(std::size_t at, std::size_t removed, std::u16string_view inserted);

    std::u16string text_;
    std::vector<TextPiece> pieces_;
};

}  // namespace tremolo::text
