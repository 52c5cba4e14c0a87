/*
 * Finds, sets and removes keys in a profile text by scanning it line by line, without building a
 * tree. LineAt cuts a line, ParseLine classifies it, and Locate combines both to find a key or the
 * place for a new one. Set and Remove turn that place into one Splice, which changes text_ and
 * pieces_ together so that the pieces go on describing the text. The views returned by the reads
 * point into text_ and do not outlive the next edit.
 */
#include "text/ini_document.h"

#include <algorithm>
#include <unordered_set>

#include "base/ascii_case.h"
#include "text/trimming.h"

namespace tremolo::text {

namespace {

// Searched as a set of characters, so a lone CR or a lone LF ends a line too.
constexpr std::u16string_view kLineBreaks = u"\r\n";
// What ends a name or a value in the file.
constexpr std::u16string_view kTextEnds{u"\r\n\0", 3};
// Inserted as a whole, when the text has no line break to copy.
constexpr std::u16string_view kDefaultLineBreak = u"\r\n";

std::u16string_view TrimLeadingBlanks(std::u16string_view s) { return TrimmedLeading(s, kProfileBlanks); }

std::u16string_view TrimBlanks(std::u16string_view s) { return Trimmed(s, kProfileBlanks); }

// Names and values are C strings on the Win32 side: a NUL ends them.
std::u16string_view CutAtNul(std::u16string_view s) { return s.substr(0, s.find(u'\0')); }

bool SameName(std::u16string_view a, std::u16string_view b) { return SameIgnoringAsciiCase(a, b); }

// A name as SameName compares it.
std::u16string Folded(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) c = FoldAsciiCase(c);
    return folded;
}

// Content in [begin, end), its line break in [end, next).
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

// For "a\r\nb" from 0, end is 1 and next is 3. A last line without a break has end and next both
// at the text's size, which Locate uses to notice it.
Line LineAt(std::u16string_view text, std::size_t begin) {
    const std::size_t end = std::min(text.find_first_of(kLineBreaks, begin), text.size());
    std::size_t next = std::min(end + 1, text.size());
    if (next < text.size() && text[end] == u'\r' && text[next] == u'\n') ++next;
    return {begin, end, next};
}

enum class LineKind { Blank, Header, Comment, Key };

struct ParsedLine {
    LineKind kind = LineKind::Blank;
    std::u16string_view name;
    bool hasValue = false;
    std::u16string_view value;
    // Where the value starts; for a line without '=' the end of its name.
    std::size_t valueBegin = 0;
};

ParsedLine ParseLine(std::u16string_view text, const Line& line) {
    const std::u16string_view content = text.substr(line.begin, line.end - line.begin);
    const std::u16string_view trimmed = TrimBlanks(content);
    // Works only for views into text itself, which trimming and substr leave them.
    const auto offsetOf = [&](std::u16string_view part) { return std::size_t(part.data() - text.data()); };
    if (trimmed.empty()) return {};
    // The last ']' closes the name, so "[a]b] x" is the header "a]b". With no ']' at all, the line
    // falls through and is read as a key.
    const std::size_t closing = trimmed.rfind(u']');
    if (trimmed.front() == u'[' && closing != std::u16string_view::npos)
        return {LineKind::Header, CutAtNul(TrimBlanks(trimmed.substr(1, closing - 1))), false, {}, 0};
    // A comment is matched by name like a key, with the ';' as part of the name, but it does not
    // move the place for a new key.
    const LineKind kind = trimmed.front() == u';' ? LineKind::Comment : LineKind::Key;
    // The first '=' divides the line: "a=b=c" is the key "a" with the value "b=c".
    const std::size_t equals = trimmed.find(u'=');
    if (equals == std::u16string_view::npos)
        return {kind, CutAtNul(trimmed), false, {}, offsetOf(trimmed) + trimmed.size()};
    const std::u16string_view value = TrimLeadingBlanks(trimmed.substr(equals + 1));
    return {kind, CutAtNul(TrimBlanks(trimmed.substr(0, equals))), true, CutAtNul(value), offsetOf(value)};
}

// A key's line, or where a new one would go.
struct KeyPlace {
    bool sectionFound = false;
    std::optional<ParsedLine> entry;
    Line entryLine{};
    std::size_t insertAt = 0;
    bool insertNeedsLineBreak = false;  // the line before insertAt ends the text unterminated
};

KeyPlace Locate(std::u16string_view text, std::u16string_view section, std::u16string_view key) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    KeyPlace place;
    // The unnamed section is open from the start, so the first header ends its search. Without a
    // key line in it, insertAt stays 0 and a new key goes to the top of the text.
    bool inSection = section.empty();
    place.sectionFound = inSection;
    const auto insertAfter = [&](const Line& line) {
        place.insertAt = line.next;
        place.insertNeedsLineBreak = line.next == line.end;
    };
    for (std::size_t at = 0; at < text.size();) {
        const Line line = LineAt(text, at);
        at = line.next;
        const ParsedLine parsed = ParseLine(text, line);
        if (parsed.kind == LineKind::Header) {
            if (place.sectionFound) break;
            inSection = SameName(parsed.name, section);
            place.sectionFound = inSection;
            // The header is the first candidate place, and each key line after it moves the place
            // on. In "[a]\r\nk=1\r\n\r\n[b]" a new key of "a" goes to offset 10, before the blank
            // line.
            if (inSection) insertAfter(line);
        } else if (inSection && parsed.kind != LineKind::Blank) {
            if (SameName(parsed.name, key)) {
                place.entry = parsed;
                place.entryLine = line;
                break;
            }
            if (parsed.kind == LineKind::Key) insertAfter(line);
        }
    }
    return place;
}

bool IsWritableName(std::u16string_view name) { return name.find_first_of(kTextEnds) == std::u16string_view::npos; }

bool IsWritableKey(std::u16string_view key) {
    // An '=' would end the name early when read back, and a leading '[' would make the line a
    // header once it held a ']'.
    return IsWritableName(key) && key.find(u'=') == std::u16string_view::npos && !key.starts_with(u'[');
}

std::u16string_view LineBreakOf(std::u16string_view text) {
    const std::size_t at = text.find_first_of(kLineBreaks);
    if (at == std::u16string_view::npos) return kDefaultLineBreak;
    // LineAt starts on the break itself, so the line is empty and next - at is the break's length,
    // 1 or 2.
    return text.substr(at, LineAt(text, at).next - at);
}

std::u16string Concat(std::initializer_list<std::u16string_view> parts) {
    std::u16string joined;
    for (const auto part : parts) joined += part;
    return joined;
}

// The units [from, to) of a piece.
TextPiece PartOf(const TextPiece& piece, std::size_t from, std::size_t to) {
    // The origin moves along for new pieces too, but has a meaning only for kept ones.
    return {to - from, piece.kept, piece.origin + from};
}

}  // namespace

IniDocument::IniDocument(std::u16string text) : text_(std::move(text)) {
    if (!text_.empty()) pieces_.push_back({text_.size(), true, 0});
}

// Keeps the rule that the pieces, in order, cover text_ exactly. With one kept piece of 10 units,
// replacing 2 units at 4 by 3 new ones gives kept 4 from origin 0, new 3, and kept 4 from origin
// 6.
void IniDocument::Splice(std::size_t at, std::size_t removed, std::u16string_view inserted) {
    text_.replace(at, removed, inserted);
    const std::size_t removedEnd = at + removed;
    std::vector<TextPiece> pieces;
    pieces.reserve(pieces_.size() + 2);
    bool insertedPlaced = false;
    const auto placeInserted = [&] {
        if (!insertedPlaced && !inserted.empty()) pieces.push_back({inserted.size(), false, 0});
        insertedPlaced = true;
    };
    std::size_t begin = 0;
    for (const TextPiece& piece : pieces_) {
        const std::size_t end = begin + piece.length;
        // A piece can leave a part before the edit, a part after it, or both; one that lies wholly
        // in the removed range leaves nothing.
        if (begin < at) pieces.push_back(PartOf(piece, 0, std::min(end, at) - begin));
        if (end > removedEnd) {
            placeInserted();
            pieces.push_back(PartOf(piece, std::max(begin, removedEnd) - begin, piece.length));
        }
        begin = end;
    }
    // Reached with the insertion still open when no piece goes on past the removed range, as when
    // appending or when the document is empty.
    placeInserted();
    pieces_ = std::move(pieces);
}

std::optional<std::u16string_view> IniDocument::Find(std::u16string_view section, std::u16string_view key) const {
    const KeyPlace place = Locate(text_, section, key);
    // "k=" gives an empty value, while a line of just "k" counts as no value.
    if (!place.entry || !place.entry->hasValue) return std::nullopt;
    return place.entry->value;
}

std::vector<std::u16string_view> IniDocument::SectionNames() const {
    std::vector<std::u16string_view> names;
    for (const Section& section : Sections()) names.push_back(section.name);
    return names;
}

// The names seen so far are kept folded, so that a file of many sections
// is read once, not once per section. A header of the empty name names the
// lines before the first header, as the reads take it.
std::vector<IniDocument::Section> IniDocument::Sections() const {
    // substr on a view gives views into text_; on the string itself it would give temporary
    // copies.
    const std::u16string_view text = text_;
    std::vector<Section> sections;
    std::unordered_set<std::u16string> seen;
    // An index and not a pointer, because push_back may move the sections.
    std::optional<std::size_t> open;  // the section whose text runs on, if it counts
    std::optional<std::size_t> firstHeader;
    std::size_t begin = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Line line = LineAt(text, at);
        const ParsedLine parsed = ParseLine(text, line);
        if (parsed.kind == LineKind::Header) {
            if (!firstHeader) firstHeader = line.begin;
            // Every header ends the open section, a repeated name too, so the lines under a
            // repeated header belong to no section.
            if (open) sections[*open].text = text.substr(begin, line.begin - begin);
            open.reset();
            if (seen.insert(Folded(parsed.name)).second) {
                const std::u16string_view unnamed = text.substr(0, *firstHeader);
                sections.push_back({parsed.name, parsed.name.empty() ? unnamed : std::u16string_view()});
                if (!parsed.name.empty()) open = sections.size() - 1;
                begin = line.begin;
            }
        }
        at = line.next;
    }
    if (open) sections[*open].text = text.substr(begin);
    return sections;
}

bool IniDocument::Set(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
    // Trimmed before the checks, so that a '[' behind blanks is still seen as leading.
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (!IsWritableName(section) || !IsWritableKey(key)) return false;
    value = TrimBlanks(value.substr(0, value.find_first_of(kTextEnds)));
    const KeyPlace place = Locate(text_, section, key);
    // May point into text_, so Concat has to copy it before Splice changes the text.
    const std::u16string_view lineBreak = LineBreakOf(text_);
    if (place.entry) {
        // Everything before the value stays, and what follows it up to the line's end is replaced:
        // setting "new" turns "k =  old  " into "k =  new". A line without '=' gets one straight
        // after its name.
        const std::size_t begin = place.entry->valueBegin;
        const std::u16string_view equals = place.entry->hasValue ? u"" : u"=";
        Splice(begin, place.entryLine.end - begin, Concat({equals, value}));
    } else if (place.sectionFound) {
        const std::u16string_view before = place.insertNeedsLineBreak ? lineBreak : u"";
        Splice(place.insertAt, 0, Concat({before, key, u"=", value, lineBreak}));
    } else {
        const bool unterminated = !text_.empty() && kLineBreaks.find(text_.back()) == std::u16string_view::npos;
        Splice(text_.size(), 0,
               Concat({unterminated ? lineBreak : u"", u"[", section, u"]", lineBreak, key, u"=", value, lineBreak}));
    }
    return true;
}

void IniDocument::Remove(std::u16string_view section, std::u16string_view key) {
    const KeyPlace place = Locate(text_, section, key);
    // Just the first matching line goes; a later line of the same key in that section is then the
    // one Find sees.
    if (place.entry) Splice(place.entryLine.begin, place.entryLine.next - place.entryLine.begin, u"");
}

}  // namespace tremolo::text
