#include "platform/dialog_template.h"

#include <algorithm>

namespace tremolo::platform {
namespace {

constexpr uint16_t kVersion = 1;
constexpr uint16_t kSignature = 0xFFFF;
constexpr uint16_t kOrdinalMarker = 0xFFFF;
constexpr uint32_t kSetFont = 0x40;     // DS_SETFONT
constexpr uint32_t kShellFont = 0x48;   // DS_SHELLFONT also stores one
// More controls than a dialog could show; a count beyond it is a corrupt file.
constexpr size_t kMaxControls = 4096;

// Reads little-endian fields, failing for good at the first one that does
// not fit.
class TemplateReader {
public:
    explicit TemplateReader(std::span<const std::byte> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }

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
            if (!ok_ || unit == 0) break;
            text.push_back(unit);
        }
        return text;
    }

    NameOrOrdinal Name() {
        NameOrOrdinal result;
        const size_t start = offset_;
        const uint16_t first = Number<uint16_t>();
        if (first == kOrdinalMarker) {
            result.ordinal = Number<uint16_t>();
        } else if (first != 0) {
            offset_ = start;
            result.name = Text();
        }
        return result;
    }

    std::vector<std::byte> Bytes(size_t count) {
        if (!Need(count)) return {};
        const auto piece = bytes_.subspan(offset_, count);
        offset_ += count;
        return {piece.begin(), piece.end()};
    }

    void AlignToDword() {
        const size_t aligned = (offset_ + 3) & ~size_t(3);
        // The last item may end unpadded.
        offset_ = std::min(aligned, bytes_.size());
    }

private:
    bool Need(size_t count) {
        if (ok_ && bytes_.size() - offset_ >= count) return true;
        ok_ = false;
        return false;
    }

    std::span<const std::byte> bytes_;
    size_t offset_ = 0;
    bool ok_ = true;
};

DialogControl ReadControl(TemplateReader& in) {
    in.AlignToDword();
    DialogControl control;
    control.helpId = in.Number<uint32_t>();
    control.exStyle = in.Number<uint32_t>();
    control.style = in.Number<uint32_t>();
    control.x = in.Number<int16_t>();
    control.y = in.Number<int16_t>();
    control.cx = in.Number<int16_t>();
    control.cy = in.Number<int16_t>();
    control.id = in.Number<uint32_t>();
    control.windowClass = in.Name();
    control.text = in.Name();
    control.creationData = in.Bytes(in.Number<uint16_t>());
    return control;
}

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
        if (name.ordinal != 0) {
            Number<uint16_t>(kOrdinalMarker);
            Number<uint16_t>(name.ordinal);
        } else {
            Text(name.name);
        }
    }

    void Bytes(const std::vector<std::byte>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

    void AlignToDword() {
        while (bytes_.size() % 4 != 0) bytes_.push_back(std::byte{0});
    }

    std::vector<std::byte> Take() { return std::move(bytes_); }

private:
    std::vector<std::byte> bytes_;
};

void WriteControl(TemplateWriter& out, const DialogControl& control) {
    out.AlignToDword();
    out.Number(control.helpId);
    out.Number(control.exStyle);
    out.Number(control.style);
    out.Number(control.x);
    out.Number(control.y);
    out.Number(control.cx);
    out.Number(control.cy);
    out.Number(control.id);
    out.Name(control.windowClass);
    out.Name(control.text);
    out.Number(static_cast<uint16_t>(control.creationData.size()));
    out.Bytes(control.creationData);
}

bool StoresFont(uint32_t style) { return (style & kSetFont) != 0 || (style & kShellFont) == kShellFont; }

}  // namespace

std::optional<DialogTemplate> ReadDialogTemplate(std::span<const std::byte> bytes) {
    TemplateReader in(bytes);
    if (in.Number<uint16_t>() != kVersion || in.Number<uint16_t>() != kSignature) return std::nullopt;
    DialogTemplate dialog;
    dialog.helpId = in.Number<uint32_t>();
    dialog.exStyle = in.Number<uint32_t>();
    dialog.style = in.Number<uint32_t>();
    const size_t count = in.Number<uint16_t>();
    dialog.x = in.Number<int16_t>();
    dialog.y = in.Number<int16_t>();
    dialog.cx = in.Number<int16_t>();
    dialog.cy = in.Number<int16_t>();
    dialog.menu = in.Name();
    dialog.windowClass = in.Name();
    dialog.title = in.Text();
    if (StoresFont(dialog.style)) {
        dialog.font.pointSize = in.Number<uint16_t>();
        dialog.font.weight = in.Number<uint16_t>();
        dialog.font.italic = in.Number<uint8_t>();
        dialog.font.charset = in.Number<uint8_t>();
        dialog.font.typeface = in.Text();
    }
    if (!in.ok() || count > kMaxControls) return std::nullopt;
    dialog.controls.reserve(count);
    for (size_t i = 0; i < count && in.ok(); ++i) dialog.controls.push_back(ReadControl(in));
    if (!in.ok()) return std::nullopt;
    return dialog;
}

std::vector<std::byte> WriteDialogTemplate(const DialogTemplate& dialog) {
    TemplateWriter out;
    out.Number(kVersion);
    out.Number(kSignature);
    out.Number(dialog.helpId);
    out.Number(dialog.exStyle);
    out.Number(dialog.style);
    out.Number(static_cast<uint16_t>(dialog.controls.size()));
    out.Number(dialog.x);
    out.Number(dialog.y);
    out.Number(dialog.cx);
    out.Number(dialog.cy);
    out.Name(dialog.menu);
    out.Name(dialog.windowClass);
    out.Text(dialog.title);
    if (StoresFont(dialog.style)) {
        out.Number(dialog.font.pointSize);
        out.Number(dialog.font.weight);
        out.Number(dialog.font.italic);
        out.Number(dialog.font.charset);
        out.Text(dialog.font.typeface);
    }
    for (const DialogControl& control : dialog.controls) WriteControl(out, control);
    return out.Take();
}

}  // namespace tremolo::platform
