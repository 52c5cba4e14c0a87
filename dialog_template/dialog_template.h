// The extended dialog template: the binary form in which a dialog and its
// controls are stored as a resource. The Windows build hands these bytes to
// the system; the headless window layer builds its controls from them.
// Templates in the older plain form are read and rewritten in this one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tremolo::dialog_template {

// A class, menu or text given either by number or by name; neither is empty.
struct NameOrOrdinal {
    uint16_t ordinal = 0;  // nonzero: given by number
    std::u16string name;

    bool operator==(const NameOrOrdinal&) const = default;
};

struct DialogControl {
    uint32_t helpId = 0;
    uint32_t exStyle = 0;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t id = 0;
    NameOrOrdinal windowClass;
    NameOrOrdinal text;
    std::vector<std::byte> creationData;

    bool operator==(const DialogControl&) const = default;
};

struct DialogFont {
    uint16_t pointSize = 0;
    uint16_t weight = 0;
    uint8_t italic = 0;
    uint8_t charset = 0;
    std::u16string typeface;

    bool operator==(const DialogFont&) const = default;
};

struct DialogTemplate {
    uint32_t helpId = 0;
    uint32_t exStyle = 0;
    uint32_t style = 0;  // the font is stored when DS_SETFONT is set
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal windowClass;
    std::u16string title;
    DialogFont font;
    std::vector<DialogControl> controls;

    bool operator==(const DialogTemplate&) const = default;
};

// Predefined control classes by their ordinals.
inline constexpr uint16_t kButtonClass = 0x0080;
inline constexpr uint16_t kStaticClass = 0x0082;

// Null for anything but a complete, well-formed extended template.
std::optional<DialogTemplate> ReadDialogTemplate(std::span<const std::byte> bytes);

// The bytes begin as the extended form does; any other template is taken to
// be in the plain form, as the system takes it.
bool IsExtendedDialogTemplate(std::span<const std::byte> bytes);

// The plain form (DIALOG) read into the same fields, for writing in the
// extended form: no help ids, and the font's weight and italic flag zero
// and its character set the system's default. Null for anything but a
// complete, well-formed plain template, the extended form included.
std::optional<DialogTemplate> ReadPlainDialogTemplate(std::span<const std::byte> bytes);

// The bytes of the extended form, items aligned as the system requires.
std::vector<std::byte> WriteDialogTemplate(const DialogTemplate& dialog);

}  // namespace tremolo::dialog_template
