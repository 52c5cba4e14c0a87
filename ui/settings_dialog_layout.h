// The settings dialog's template as data: its controls with ids, classes,
// texts, kinds and places, which parameter each shows, and the ranges of its
// sliders. The Windows resource states the same template; a test holds the
// two together.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "dialog_template/dialog_template.h"
#include "plugin/effect_settings.h"
#include "ui/scale_mapping.h"

namespace tremolo::ui {

inline constexpr uint16_t kSettingsDialogId = 31100;

enum ControlId : uint16_t {
    kDryOutSlider = 31100,
    kVolLSlider = 31101,
    kLFrecSlider = 31102,
    kDryOutText = 31103,
    kVolLText = 31104,
    kLFrecText = 31105,
    kVolRSlider = 31106,
    kRFrecSlider = 31107,
    kVolRText = 31108,
    kRFrecText = 31109,
    kLockChBox = 31114,
    kMuteBox = 31115,
    kInvertLBox = 31116,
    kInvertRBox = 31117,
    kDryFrame = 31121,
    kLeftFrame = 31122,
    kRightFrame = 31123,
    kBottomFrame = 31124,
    kVolLLabel = 31125,
    kLFrecLabel = 31126,
    kVolRLabel = 31127,
    kRFrecLabel = 31128,
};

enum class DialogItemKind { Frame, PlainFrame, Text, Slider, WrappingCheckBox, CheckBox };

struct KindStyle {
    DialogItemKind kind;
    uint32_t style;
};

inline constexpr std::array kKindStyles{
    KindStyle{DialogItemKind::Frame, 0x50000307},       // group box, centred caption
    KindStyle{DialogItemKind::PlainFrame, 0x50000007},  // group box
    KindStyle{DialogItemKind::Text, 0x50020001},        // centred static text, group start
    KindStyle{DialogItemKind::Slider, 0x5001001A},      // vertical trackbar, both sides, no ticks, tab stop
    KindStyle{DialogItemKind::WrappingCheckBox, 0x50012003},
    KindStyle{DialogItemKind::CheckBox, 0x50010003},
};

uint32_t StyleOf(DialogItemKind kind);

struct ControlRow {
    uint16_t id;
    uint16_t classOrdinal;   // button or static; 0 when named
    const char16_t* className;
    const char16_t* text;
    DialogItemKind kind;
    int16_t x, y, cx, cy;
};

inline constexpr char16_t kTrackbarClass[] = u"msctls_trackbar32";

// In template order, which is also the tab order.
inline constexpr std::array<ControlRow, 22> kSettingsControls{{
    {kDryFrame, dialog_template::kButtonClass, nullptr, u"Dry out:", DialogItemKind::Frame, 0, 0, 37, 123},
    {kDryOutText, dialog_template::kStaticClass, nullptr, u"Static", DialogItemKind::Text, 8, 17, 22, 8},
    {kDryOutSlider, 0, kTrackbarClass, u"Slider1", DialogItemKind::Slider, 12, 33, 14, 70},
    {kMuteBox, dialog_template::kButtonClass, nullptr, u"Mute", DialogItemKind::WrappingCheckBox, 3, 110, 29, 8},
    {kBottomFrame, dialog_template::kButtonClass, nullptr, u"", DialogItemKind::PlainFrame, 0, 118, 199, 20},
    {kLockChBox, dialog_template::kButtonClass, nullptr, u"Lock channels", DialogItemKind::CheckBox, 42, 125, 63, 10},
    {kLeftFrame, dialog_template::kButtonClass, nullptr, u"Left wave:", DialogItemKind::Frame, 36, 0, 81, 123},
    {kVolLLabel, dialog_template::kStaticClass, nullptr, u"Volume:", DialogItemKind::Text, 43, 9, 26, 8},
    {kVolLText, dialog_template::kStaticClass, nullptr, u"Static", DialogItemKind::Text, 45, 17, 22, 8},
    {kVolLSlider, 0, kTrackbarClass, u"Slider1", DialogItemKind::Slider, 49, 33, 14, 70},
    {kInvertLBox, dialog_template::kButtonClass, nullptr, u"Invert", DialogItemKind::CheckBox, 42, 110, 34, 8},
    {kLFrecLabel, dialog_template::kStaticClass, nullptr, u"Frequency:", DialogItemKind::Text, 75, 9, 36, 8},
    {kLFrecText, dialog_template::kStaticClass, nullptr, u"Static", DialogItemKind::Text, 80, 17, 26, 8},
    {kLFrecSlider, 0, kTrackbarClass, u"Slider1", DialogItemKind::Slider, 86, 33, 14, 80},
    {kRightFrame, dialog_template::kButtonClass, nullptr, u"Right wave:", DialogItemKind::Frame, 116, 0, 83, 123},
    {kVolRLabel, dialog_template::kStaticClass, nullptr, u"Volume:", DialogItemKind::Text, 122, 9, 29, 8},
    {kVolRText, dialog_template::kStaticClass, nullptr, u"Static", DialogItemKind::Text, 123, 17, 26, 8},
    {kVolRSlider, 0, kTrackbarClass, u"Slider1", DialogItemKind::Slider, 129, 33, 14, 70},
    {kInvertRBox, dialog_template::kButtonClass, nullptr, u"Invert", DialogItemKind::CheckBox, 123, 110, 34, 8},
    {kRFrecLabel, dialog_template::kStaticClass, nullptr, u"Frequency:", DialogItemKind::Text, 158, 9, 35, 8},
    {kRFrecText, dialog_template::kStaticClass, nullptr, u"Static", DialogItemKind::Text, 162, 17, 29, 8},
    {kRFrecSlider, 0, kTrackbarClass, u"Slider1", DialogItemKind::Slider, 169, 33, 14, 80},
}};

// The controls that show each parameter, in the table's order: a slider and
// its value text for a share or a frequency, a box for a switch.
struct ParameterControls {
    uint16_t control;
    uint16_t valueText;  // 0 for a box
};

inline constexpr std::array<ParameterControls, kParameterCount> kParameterControls{{
    {kDryOutSlider, kDryOutText},
    {kVolLSlider, kVolLText},
    {kVolRSlider, kVolRText},
    {kLFrecSlider, kLFrecText},
    {kRFrecSlider, kRFrecText},
    {kInvertLBox, 0},
    {kInvertRBox, 0},
    {kMuteBox, 0},
    {kLockChBox, 0},
}};

// A switch is a box; every other kind has a slider.
constexpr bool ShownOnSlider(const ParameterDescriptor& parameter) {
    return parameter.info->kind != TREMOLO_KIND_SWITCH;
}

constexpr DialogItemKind KindOfControl(uint16_t id) {
    for (const ControlRow& row : kSettingsControls)
        if (row.id == id) return row.kind;
    return DialogItemKind::Frame;
}

// Each parameter's control is of the kind that can show it.
static_assert([] {
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        const bool slider = ShownOnSlider(kParameterTable[i]);
        const DialogItemKind kind = KindOfControl(kParameterControls[i].control);
        const bool box = kind == DialogItemKind::CheckBox || kind == DialogItemKind::WrappingCheckBox;
        if (slider ? kind != DialogItemKind::Slider || KindOfControl(kParameterControls[i].valueText) !=
                                                           DialogItemKind::Text
                   : !box || kParameterControls[i].valueText != 0)
            return false;
    }
    return true;
}());

inline constexpr std::size_t kSliderCount = [] {
    std::size_t count = 0;
    for (const ParameterDescriptor& p : kParameterTable) count += ShownOnSlider(p);
    return count;
}();

struct SliderRange {
    uint16_t id;
    int32_t minimum;
    int32_t maximum;
};

// Set when the window is first populated, in this order: the table's, each
// slider over its kind's positions.
inline constexpr std::array<SliderRange, kSliderCount> kSliderRanges = [] {
    std::array<SliderRange, kSliderCount> ranges{};
    std::size_t next = 0;
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        if (!ShownOnSlider(kParameterTable[i])) continue;
        const PositionRange positions = PositionsOf(kParameterTable[i].info->kind);
        ranges[next++] = {kParameterControls[i].control, positions.top, positions.bottom};
    }
    return ranges;
}();

// The whole template: a child window with its own font, 199 x 139 units,
// no caption, border or menu, not visible until the host shows it.
dialog_template::DialogTemplate SettingsDialogLayout();

}  // namespace tremolo::ui
