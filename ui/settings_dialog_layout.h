// The settings dialog's template as data: its controls with ids, classes,
// texts, kinds and places, and the ranges of its sliders. The Windows
// resource states the same template; a test holds the two together.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "dialog_template/dialog_template.h"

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
    {kDryFrame, platform::kButtonClass, nullptr, u"Dry out:", DialogItemKind::Frame, 0, 0, 37, 123},
    {kDryOutText, platform::kStaticClass, nullptr, u"Static", DialogItemKind::Text, 8, 17, 22, 8},
    {kDryOutSlider, 0, kTrackbarClass, u"Slider1", DialogItemKind::Slider, 12, 33, 14, 70},
    {kMuteBox, platform::kButtonClass, nullptr, u"Mute", DialogItemKind::WrappingCheckBox, 3, 110, 29, 8},
    {kBottomFrame, platform::kButtonClass, nullptr, u"", DialogItemKind::PlainFrame, 0, 118, 199, 20},
    {kLockChBox, platform::kButtonClass, nullptr, u"Lock channels", DialogItemKind::CheckBox, 42, 125, 63, 10},
    {kLeftFrame, platform::kButtonClass, nullptr, u"Left wave:", DialogItemKind::Frame, 36, 0, 81, 123},
    {kVolLLabel, platform::kStaticClass, nullptr, u"Volume:", DialogItemKind::Text, 43, 9, 26, 8},
    {kVolLText, platform::kStaticClass, nullptr, u"Static", DialogItemKind::Text, 45, 17, 22, 8},
    {kVolLSlider, 0, kTrackbarClass, u"Slider1", DialogItemKind::Slider, 49, 33, 14, 70},
    {kInvertLBox, platform::kButtonClass, nullptr, u"Invert", DialogItemKind::CheckBox, 42, 110, 34, 8},
    {kLFrecLabel, platform::kStaticClass, nullptr, u"Frequency:", DialogItemKind::Text, 75, 9, 36, 8},
    {kLFrecText, platform::kStaticClass, nullptr, u"Static", DialogItemKind::Text, 80, 17, 26, 8},
    {kLFrecSlider, 0, kTrackbarClass, u"Slider1", DialogItemKind::Slider, 86, 33, 14, 80},
    {kRightFrame, platform::kButtonClass, nullptr, u"Right wave:", DialogItemKind::Frame, 116, 0, 83, 123},
    {kVolRLabel, platform::kStaticClass, nullptr, u"Volume:", DialogItemKind::Text, 122, 9, 29, 8},
    {kVolRText, platform::kStaticClass, nullptr, u"Static", DialogItemKind::Text, 123, 17, 26, 8},
    {kVolRSlider, 0, kTrackbarClass, u"Slider1", DialogItemKind::Slider, 129, 33, 14, 70},
    {kInvertRBox, platform::kButtonClass, nullptr, u"Invert", DialogItemKind::CheckBox, 123, 110, 34, 8},
    {kRFrecLabel, platform::kStaticClass, nullptr, u"Frequency:", DialogItemKind::Text, 158, 9, 35, 8},
    {kRFrecText, platform::kStaticClass, nullptr, u"Static", DialogItemKind::Text, 162, 17, 29, 8},
    {kRFrecSlider, 0, kTrackbarClass, u"Slider1", DialogItemKind::Slider, 169, 33, 14, 80},
}};

struct SliderRange {
    uint16_t id;
    int32_t minimum;
    int32_t maximum;
};

// Set when the window is first populated, in this order.
inline constexpr std::array kSliderRanges{
    SliderRange{kDryOutSlider, 0, 100}, SliderRange{kVolLSlider, 0, 100}, SliderRange{kVolRSlider, 0, 100},
    SliderRange{kLFrecSlider, 1, 200},  SliderRange{kRFrecSlider, 1, 200},
};

// The whole template: a child window with its own font, 199 x 139 units,
// no caption, border or menu, not visible until the host shows it.
platform::DialogTemplate SettingsDialogLayout();

}  // namespace tremolo::ui
