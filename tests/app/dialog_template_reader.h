// Reads an extended dialog template back into its parts, checking every
// bound, so that a test can say what a template holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TemplateControl {
    uint32_t id;
    uint16_t classOrdinal;    // 0 when the class is named
    std::u16string className;
    uint32_t style;
    std::u16string text;
};

struct DialogTemplateParts {
    uint32_t style;
    uint16_t width, height;
    std::u16string fontName;
    std::vector<TemplateControl> controls;
};

// Empty when the bytes are not a whole extended template.
std::optional<DialogTemplateParts> ReadDialogTemplate(std::span<const std::byte> bytes);
