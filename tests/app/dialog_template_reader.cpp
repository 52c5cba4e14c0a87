#include "tests/app/dialog_template_reader.h"

#include <cstring>

namespace {

constexpr uint32_t kSetFont = 0x40;  // DS_SETFONT

class Cursor {
public:
    explicit Cursor(std::span<const std::byte> bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }

    template <typename Value>
    Value Read() {
        Value value{};
        if (bytes_.size() - at_ < sizeof value) {
            ok_ = false;
            return value;
        }
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    std::u16string ReadText() {
        std::u16string text;
        for (char16_t c = Read<char16_t>(); ok_ && c != 0; c = Read<char16_t>()) text += c;
        return text;
    }
    // An ordinal (0xFFFF, number) or a text; the ordinal is 0 for a text.
    uint16_t ReadOrdinalOrText(std::u16string& text) {
        if (bytes_.size() - at_ >= 2 && std::to_integer<unsigned>(bytes_[at_]) == 0xFF &&
            std::to_integer<unsigned>(bytes_[at_ + 1]) == 0xFF) {
            at_ += 2;
            return Read<uint16_t>();
        }
        text = ReadText();
        return 0;
    }
    void AlignTo4() { at_ = std::min(bytes_.size(), (at_ + 3) & ~std::size_t(3)); }
    void Skip(std::size_t count) {
        if (bytes_.size() - at_ < count) ok_ = false;
        else at_ += count;
    }

private:
    std::span<const std::byte> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

TemplateControl ReadControl(Cursor& in) {
    in.AlignTo4();
    TemplateControl control{};
    in.Read<uint32_t>();  // help id
    in.Read<uint32_t>();  // extended style
    control.style = in.Read<uint32_t>();
    in.Skip(8);  // x, y, width, height
    control.id = in.Read<uint32_t>();
    control.classOrdinal = in.ReadOrdinalOrText(control.className);
    std::u16string text;
    if (in.ReadOrdinalOrText(text) == 0) control.text = text;
    in.Skip(in.Read<uint16_t>());  // creation data
    return control;
}

}  // namespace

std::optional<DialogTemplateParts> ReadDialogTemplate(std::span<const std::byte> bytes) {
    Cursor in(bytes);
    if (in.Read<uint16_t>() != 1 || in.Read<uint16_t>() != 0xFFFF) return std::nullopt;
    DialogTemplateParts parts{};
    in.Read<uint32_t>();  // help id
    in.Read<uint32_t>();  // extended style
    parts.style = in.Read<uint32_t>();
    const uint16_t count = in.Read<uint16_t>();
    in.Skip(4);  // x, y
    parts.width = in.Read<uint16_t>();
    parts.height = in.Read<uint16_t>();
    std::u16string ignored;
    in.ReadOrdinalOrText(ignored);  // menu
    in.ReadOrdinalOrText(ignored);  // class
    in.ReadText();                  // title
    if (parts.style & kSetFont) {
        in.Skip(6);  // point size, weight, italic, character set
        parts.fontName = in.ReadText();
    }
    for (uint16_t i = 0; i < count && in.ok(); ++i) parts.controls.push_back(ReadControl(in));
    if (!in.ok()) return std::nullopt;
    return parts;
}
