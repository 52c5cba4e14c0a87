/*
 * Turns the stored bytes of a dialog template into a DialogTemplate and back. The field lists are
 * templates over the stream, so one list fixes the extended form's order both for TemplateReader,
 * which assigns the fields, and for TemplateWriter, which appends them. ReadForm runs a header
 * list and then a control list once per stored control; the plain form brings its own two lists.
 * The lists check nothing themselves: a failed read leaves a lasting mark in the reader, which
 * ReadForm tests after the header and again after the controls.
 */
#include "dialog_template/dialog_template.h"

#include <algorithm>

namespace tremolo::dialog_template {
namespace {

constexpr uint16_t kVersion = 1;
constexpr uint16_t kSignature = 0xFFFF;
constexpr uint16_t kOrdinalMarker = 0xFFFF;
constexpr uint32_t kSetFont = 0x40;     // DS_SETFONT
constexpr uint32_t kShellFont = 0x48;   // DS_SHELLFONT also stores one
constexpr uint8_t kDefaultCharset = 1;  // DEFAULT_CHARSET
// More controls than a dialog could show; a count beyond it is a corrupt file.
constexpr size_t kMaxControls = 4096;

// Reads little-endian fields, failing for good at the first one that does
// not fit.
class TemplateReader {
public:
    explicit TemplateReader(std::span<const std::byte> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }

    // Assembles the value byte by byte, so neither the host's byte order nor the alignment of the
    // data matters. The bytes FE FF read as int16_t give 0xFFFE, that is -2. On failure it returns
    // zero and leaves the offset where it was.
    template <typename T>
    T Number() {
        T value = 0;
        if (!Need(sizeof(T))) return value;
        uint64_t bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            bits |= uint64_t(std::to_integer<uint8_t>(bytes_[offset_ + i])) << (8 * i);
        offset_ += sizeof(T);
        return static_cast<T>(bits);
    }

    std::u16string Text() {
        std::u16string text;
        while (ok_) {
            const char16_t unit = Number<uint16_t>();
            // A failed read also yields zero, and a text without its terminator ends here once the
            // bytes run out, with ok_ cleared.
            if (!ok_ || unit == 0) break;
            text.push_back(unit);
        }
        return text;
    }

    // The first unit decides the form: FF FF 80 00 is the ordinal 0x80, a lone 00 00 is an empty
    // name, and anything else is already the first character of a text.
    NameOrOrdinal Name() {
        NameOrOrdinal result;
        const size_t start = offset_;
        const uint16_t first = Number<uint16_t>();
        if (first == kOrdinalMarker) {
            result.ordinal = Number<uint16_t>();
        } else if (first != 0) {
            // Steps back over the unit just examined, or the name would lose its first character.
            offset_ = start;
            result.name = Text();
        }
        return result;
    }

    std::vector<std::byte> Bytes(size_t count) {
        // Checked before anything is copied, so a stored length larger than the remaining data
        // allocates nothing.
        if (!Need(count)) return {};
        const auto piece = bytes_.subspan(offset_, count);
        offset_ += count;
        return {piece.begin(), piece.end()};
    }

    // The shared field lists below read through these.
    template <typename T>
    void Field(T& value) { value = Number<T>(); }
    // A constant of the form: anything else is another form, or no template.
    template <typename T>
    void Field(const T& expected) {
        // HeaderFields passes the version and signature through the same call as the other fields;
        // being const, they select this overload and are compared instead of assigned.
        if (Number<T>() != expected) ok_ = false;
    }
    void Field(NameOrOrdinal& name) { name = Name(); }
    void Field(std::u16string& text) { text = Text(); }
    // The 16-bit length counts bytes, not units, and comes directly before the data.
    void Field(std::vector<std::byte>& data) { data = Bytes(Number<uint16_t>()); }
    // Only the number is kept here; ReadForm sizes the vector after checking it.
    void Count(std::vector<DialogControl>&) { count_ = Number<uint16_t>(); }
    size_t count() const { return count_; }

    void AlignToDword() {
        // Rounds up to a multiple of four, counted from the start of the template: 30 becomes 32,
        // and 32 stays.
        const size_t aligned = (offset_ + 3) & ~size_t(3);
        // The last item may end unpadded.
        offset_ = std::min(aligned, bytes_.size());
    }

private:
    bool Need(size_t count) {
        // The offset never passes the end, so the subtraction cannot wrap. Comparing with the
        // remainder also avoids an overflow that adding count to the offset could cause.
        if (ok_ && bytes_.size() - offset_ >= count) return true;
        ok_ = false;
        return false;
    }

    std::span<const std::byte> bytes_;
    size_t offset_ = 0;
    size_t count_ = 0;
    bool ok_ = true;
};

class TemplateWriter {
public:
    template <typename T>
    void Number(T value) {
        auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (size_t i = 0; i < sizeof(T); ++i) bytes_.push_back(std::byte((uint64_t(bits) >> (8 * i)) & 0xFF));
    }

    void Text(const std::u16string& text) {
        for (char16_t unit : text) Number<uint16_t>(unit);
        Number<uint16_t>(0);
    }

    void Name(const NameOrOrdinal& name) {
        // A nonzero ordinal wins over the name. With neither set, Text writes only its terminator,
        // which Name in the reader takes as an empty name.
        if (name.ordinal != 0) {
            Number<uint16_t>(kOrdinalMarker);
            Number<uint16_t>(name.ordinal);
        } else {
            Text(name.name);
        }
    }

    template <typename T>
    void Field(const T& value) { Number(value); }
    void Field(const NameOrOrdinal& name) { Name(name); }
    void Field(const std::u16string& text) { Text(text); }
    void Field(const std::vector<std::byte>& data) {
        Number(static_cast<uint16_t>(data.size()));
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }
    void Count(const std::vector<DialogControl>& controls) { Number(static_cast<uint16_t>(controls.size())); }

    void AlignToDword() {
        while (bytes_.size() % 4 != 0) bytes_.push_back(std::byte{0});
    }

    std::vector<std::byte> Take() { return std::move(bytes_); }

private:
    std::vector<std::byte> bytes_;
};

// The fields in their stored order, for reading and writing alike; the
// plain form, only ever read, shares the groups it has in common.
template <typename Stream, typename Item>
void BoxFields(Stream& io, Item& item) {
    io.Field(item.x);
    io.Field(item.y);
    io.Field(item.cx);
    io.Field(item.cy);
}

template <typename Stream, typename Control>
void ControlNameFields(Stream& io, Control& control) {
    io.Field(control.windowClass);
    io.Field(control.text);
    io.Field(control.creationData);
}

template <typename Stream, typename Control>
void ControlFields(Stream& io, Control& control) {
    // Padding comes before each control, not after it, so the last one ends unpadded. An extended
    // header without a font and with three empty names takes 26 + 6 = 32 bytes, and its first
    // control follows at once.
    io.AlignToDword();
    io.Field(control.helpId);
    io.Field(control.exStyle);
    io.Field(control.style);
    BoxFields(io, control);
    io.Field(control.id);
    ControlNameFields(io, control);
}

// A plain control has no help id, its styles the other way round and a
// 16-bit id.
void PlainControlFields(TemplateReader& in, DialogControl& control) {
    in.AlignToDword();
    in.Field(control.style);
    in.Field(control.exStyle);
    BoxFields(in, control);
    // Read by its stored width, since Field would deduce 32 bits from the member and swallow the
    // next two bytes.
    control.id = in.Number<uint16_t>();
    ControlNameFields(in, control);
}

// The bit 0x40 decides: styles with 0x40 or 0x48 store a font, one with 0x08 alone does not. The
// style must therefore be read before the header lists ask.
bool StoresFont(uint32_t style) { return (style & kSetFont) != 0 || (style & kShellFont) == kShellFont; }

template <typename Stream, typename Dialog>
void DialogNameFields(Stream& io, Dialog& dialog) {
    io.Field(dialog.menu);
    io.Field(dialog.windowClass);
    io.Field(dialog.title);
}

template <typename Stream, typename Dialog>
void HeaderFields(Stream& io, Dialog& dialog) {
    io.Field(kVersion);
    io.Field(kSignature);
    io.Field(dialog.helpId);
    io.Field(dialog.exStyle);
    io.Field(dialog.style);
    io.Count(dialog.controls);
    BoxFields(io, dialog);
    DialogNameFields(io, dialog);
    if (!StoresFont(dialog.style)) return;
    io.Field(dialog.font.pointSize);
    io.Field(dialog.font.weight);
    io.Field(dialog.font.italic);
    io.Field(dialog.font.charset);
    io.Field(dialog.font.typeface);
}

// The plain form's font is a size and a face; the rest is what the system
// takes for it.
void PlainHeaderFields(TemplateReader& in, DialogTemplate& dialog) {
    in.Field(dialog.style);
    in.Field(dialog.exStyle);
    in.Count(dialog.controls);
    BoxFields(in, dialog);
    DialogNameFields(in, dialog);
    if (!StoresFont(dialog.style)) return;
    in.Field(dialog.font.pointSize);
    in.Field(dialog.font.typeface);
    dialog.font.charset = kDefaultCharset;
}

template <typename Header, typename Control>
std::optional<DialogTemplate> ReadForm(std::span<const std::byte> bytes, Header header, Control control) {
    TemplateReader in(bytes);
    DialogTemplate dialog;
    header(in, dialog);
    // The count is trustworthy only if the whole header was read, so both tests come before the
    // resize.
    if (!in.ok() || in.count() > kMaxControls) return std::nullopt;
    dialog.controls.resize(in.count());
    for (DialogControl& item : dialog.controls) control(in, item);
    if (!in.ok()) return std::nullopt;
    return dialog;
}

}  // namespace

bool IsExtendedDialogTemplate(std::span<const std::byte> bytes) {
    TemplateReader in(bytes);
    return in.Number<uint16_t>() == kVersion && in.Number<uint16_t>() == kSignature && in.ok();
}

std::optional<DialogTemplate> ReadDialogTemplate(std::span<const std::byte> bytes) {
    return ReadForm(bytes, HeaderFields<TemplateReader, DialogTemplate>,
                    ControlFields<TemplateReader, DialogControl>);
}

std::optional<DialogTemplate> ReadPlainDialogTemplate(std::span<const std::byte> bytes) {
    // A plain template begins with its style, so the extended form's opening bytes 01 00 FF FF
    // would pass for the style 0xFFFF0001. They are ruled out first.
    if (IsExtendedDialogTemplate(bytes)) return std::nullopt;
    return ReadForm(bytes, PlainHeaderFields, PlainControlFields);
}

std::vector<std::byte> WriteDialogTemplate(const DialogTemplate& dialog) {
    TemplateWriter out;
    HeaderFields(out, dialog);
    // The controls must follow in vector order, as the header has already stored their number.
    for (const DialogControl& control : dialog.controls) ControlFields(out, control);
    return out.Take();
}

}  // namespace tremolo::dialog_template
