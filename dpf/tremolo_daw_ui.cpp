// The DAW plug-ins' window: the settings window's controls where its
// template puts them, the processor's below. Values go to
// the host in the gestures that make them and come back through the
// framework's parameter calls; the window keeps no other state. It draws
// through a painter of the platform's toolkit.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DistrhoUI.hpp"
#include "app/language_library.h"
#include "app/language_resources.h"
#include "dpf/daw_values.h"
#include "dpf/gain_picture.h"
#include "dpf/window_geometry.h"
#include "dpf/window_texts.h"
#if DISTRHO_UI_USE_NANOVG
#include "dpf/nanovg_painter.h"
#else
#include "dpf/cairo_painter.h"
#endif
#include "text/utf_codec.h"
#include "ui/settings_dialog_template.h"

START_NAMESPACE_DISTRHO

namespace {

using tremolo::dpf::Point;
using tremolo::dpf::Rgb;
using tremolo::dpf::UnitRect;
using tremolo::dpf::WindowPainter;
namespace ui = tremolo::ui;

constexpr const PluginVariant& kVariant = kPluginVariants[TREMOLO_DAW_CHANNELS - 1];

enum class ItemKind { Frame, Label, ValueText, Slider, Box, NoteChooser, PhaseSlider, Picture };

struct Item {
    ItemKind kind;
    UnitRect rect;
    std::string text;         // a frame's caption, a label's or a box's words
    uint32_t parameter = 0;   // the DAW index a control or value text shows
    bool captioned = false;   // a frame with its caption on its edge
};

// The DAW index of a table row or of a processor control, where the
// variant has it.
std::optional<uint32_t> RecordIndex(std::size_t row) {
    for (uint32_t i = 0; i < kVariant.controls.size(); ++i)
        if (kVariant.controls[i] == row) return i;
    return std::nullopt;
}
std::optional<uint32_t> ProcessorIndex(std::size_t row) {
    for (uint32_t i = 0; i < kVariant.processorControls.size(); ++i)
        if (kVariant.processorControls[i] == row) return static_cast<uint32_t>(kVariant.controls.size()) + i;
    return std::nullopt;
}

// The parameter that shows on a template control or on its value text.
struct ShownRow {
    std::size_t row;
    bool valueText;
};
std::optional<ShownRow> ParameterOn(uint16_t id) {
    for (std::size_t row = 0; row < kParameterCount; ++row) {
        if (ui::kParameterControls[row].control == id) return ShownRow{row, false};
        if (ui::kParameterControls[row].valueText == id && id != 0) return ShownRow{row, true};
    }
    return std::nullopt;
}

// The settings window's texts by control, from the language that
// Language.ini names as the settings window takes them, else English. The
// language is read the first time a window opens, as the library reads it
// when a host loads it.
std::map<uint32_t, std::string> TemplateTexts() {
    std::map<uint32_t, std::string> texts;
    try {
        tremolo::app::LoadLanguageLibrary();
        const auto dialog = tremolo::dialog_template::ReadDialogTemplate(ui::DialogTemplateFor(ui::kSettingsDialogId));
        if (dialog)
            for (const tremolo::dialog_template::DialogControl& control : dialog->controls)
                if (control.text.ordinal == 0) texts[control.id] = tremolo::text::Utf16ToUtf8(control.text.name);
    } catch (...) {
        // No language: the layout's own texts. Nothing leaves into the host.
    }
    return texts;
}

std::string TextOf(const ui::ControlRow& row, const std::map<uint32_t, std::string>& texts) {
    const auto translated = texts.find(row.id);
    return translated != texts.end() ? translated->second : tremolo::text::Utf16ToUtf8(row.text);
}

// One of the window's own texts in the language that the template's texts
// loaded, else the built-in English.
std::string WindowText(uint16_t id, const char* english) {
    try {
        const std::u16string text = tremolo::app::LanguageString(id);
        if (!text.empty()) return tremolo::text::Utf16ToUtf8(text);
    } catch (...) {
        // The built-in text. Nothing leaves into the host.
    }
    return english;
}

std::string ProcessorText(ProcessorControlRow row) {
    const tremolo::dpf::ProcessorTextIds& ids = tremolo::dpf::kProcessorTextIds[row];
    return WindowText(kVariant.channels == 1 ? ids.monoLabel : ids.label,
                      ProcessorControlName(kVariant, kProcessorControls[row]).c_str());
}

// The note values as the chooser shows them; first asked for when the
// window draws, after its items have loaded the language.
const std::array<std::string, kNoteValueCount>& NoteTexts() {
    static const std::array<std::string, kNoteValueCount> texts = [] {
        std::array<std::string, kNoteValueCount> made;
        for (uint32_t note = 0; note < kNoteValueCount; ++note)
            made[note] = WindowText(tremolo::dpf::kNoteValueTextIds[note], kNoteValues[note].label);
        return made;
    }();
    return texts;
}

// The template's controls of the variant's parameters, the frames around
// them and the labels in those frames; a mono window has no right channel.
std::vector<Item> TemplateItems() {
    const std::map<uint32_t, std::string> texts = TemplateTexts();
    std::vector<Item> items;
    for (const ui::ControlRow& row : ui::kSettingsControls) {
        const std::optional<ShownRow> shown = ParameterOn(row.id);
        if (!shown) continue;
        const std::optional<uint32_t> index = RecordIndex(shown->row);
        if (!index) continue;
        const bool slider = ui::ShownOnSlider(kParameterTable[shown->row]);
        const ItemKind kind = shown->valueText ? ItemKind::ValueText : slider ? ItemKind::Slider : ItemKind::Box;
        items.push_back({kind, tremolo::dpf::RectOf(row), TextOf(row, texts), *index});
    }
    const auto holdsControl = [&items](const UnitRect& frame) {
        return std::any_of(items.begin(), items.end(), [&frame](const Item& item) {
            return item.kind != ItemKind::ValueText && frame.Contains(item.rect);
        });
    };
    std::vector<Item> frames;
    for (const ui::ControlRow& row : ui::kSettingsControls) {
        const UnitRect rect = tremolo::dpf::ClearOfFramesAbove(tremolo::dpf::RectOf(row));
        if (tremolo::dpf::IsFrame(row) && holdsControl(rect))
            frames.push_back({ItemKind::Frame, rect, TextOf(row, texts), 0, row.kind == ui::DialogItemKind::Frame});
    }
    for (const ui::ControlRow& row : ui::kSettingsControls) {
        if (row.kind != ui::DialogItemKind::Text || ParameterOn(row.id)) continue;
        const UnitRect rect = tremolo::dpf::RectOf(row);
        if (std::any_of(frames.begin(), frames.end(), [&rect](const Item& f) { return f.rect.Contains(rect); }))
            items.push_back({ItemKind::Label, rect, TextOf(row, texts)});
    }
    items.insert(items.begin(), frames.begin(), frames.end());
    return items;
}

double RightEdge(const std::vector<Item>& items) {
    double right = 0;
    for (const Item& item : items) right = std::max(right, item.rect.x + item.rect.cx);
    return right;
}

double BottomEdge(const std::vector<Item>& items) {
    double bottom = 0;
    for (const Item& item : items) bottom = std::max(bottom, item.rect.y + item.rect.cy);
    return bottom;
}

UnitRect Moved(UnitRect rect, double down) {
    rect.y += down;
    return rect;
}

// The processor's controls of the variant, in a frame as wide as the
// template's part above it and right below it: a mono window, without the
// lock's frame, moves them up.
void AddProcessorItems(std::vector<Item>& items) {
    const double width = RightEdge(items);
    const double down = BottomEdge(items) - tremolo::dpf::kStripTop;
    const auto place = [down](const UnitRect& rect) { return Moved(rect, down); };
    items.push_back({ItemKind::Frame, place({0, tremolo::dpf::kStripTop, width, tremolo::dpf::kStripBottom -
                                                                                  tremolo::dpf::kStripTop}),
                     ""});
    for (const tremolo::dpf::ProcessorPlace& at : tremolo::dpf::kProcessorPlaces) {
        const std::optional<uint32_t> index = ProcessorIndex(at.row);
        if (!index) continue;
        const ProcessorControl& control = kProcessorControls[at.row];
        const std::string name = ProcessorText(at.row);
        switch (control.kind) {
            case ProcessorControlKind::Switch: items.push_back({ItemKind::Box, place(at.control), name, *index}); break;
            case ProcessorControlKind::NoteValue:
                items.push_back({ItemKind::Label, place(at.label), name});
                items.push_back({ItemKind::NoteChooser, place(at.control), "", *index});
                break;
            case ProcessorControlKind::Degrees:
                items.push_back({ItemKind::Label, place(at.label), name});
                items.push_back({ItemKind::PhaseSlider, place(at.control), "", *index});
                items.push_back({ItemKind::ValueText, place(tremolo::dpf::kPhaseText), "", *index});
                break;
        }
    }
    items.push_back({ItemKind::Frame, place({0, tremolo::dpf::kStripBottom, width,
                                             tremolo::dpf::kPictureBottom - tremolo::dpf::kStripBottom}),
                     ""});
    const double margin = tremolo::dpf::kPictureMargin;
    items.push_back({ItemKind::Picture, place({margin, tremolo::dpf::kStripBottom + margin, width - 2 * margin,
                                               tremolo::dpf::kPictureBottom - tremolo::dpf::kStripBottom - 2 * margin}),
                     ""});
}

std::vector<Item> WindowItems() {
    std::vector<Item> items = TemplateItems();
    AddProcessorItems(items);
    return items;
}

const std::vector<Item>& Items() {
    static const std::vector<Item> items = WindowItems();
    return items;
}

double NaturalWidth() {
    static const double width = RightEdge(Items());
    return width;
}
// With a margin below the last frame.
double NaturalHeight() {
    static const double height = BottomEdge(Items()) + 2;
    return height;
}

uint NaturalPixels(double units, double perUnit) { return static_cast<uint>(std::lround(units * perUnit)); }

// The lock's rows: the right channel's fields follow the left's.
struct Link {
    std::optional<uint32_t> follower, leader;
};
std::array<Link, 2> Links() {
    return {Link{RecordIndex(RowOf(kChannelFields[1].gain)), RecordIndex(RowOf(kChannelFields[0].gain))},
            Link{RecordIndex(RowOf(kChannelFields[1].frequency)),
                 RecordIndex(RowOf(kChannelFields[0].frequency))}};
}
std::optional<uint32_t> LockIndex() {
    for (std::size_t row = 0; row < kParameterCount; ++row)
        if (IsChannelLink(kParameterTable[row])) return RecordIndex(row);
    return std::nullopt;
}

TremoloParameterKind KindAt(uint32_t index) {
    return kParameterTable[DawParameterAt(kVariant, index).row].info->kind;
}
const ProcessorControl& ProcessorAt(uint32_t index) { return kProcessorControls[DawParameterAt(kVariant, index).row]; }
bool IsRecord(uint32_t index) { return DawParameterAt(kVariant, index).kind == DawParameterKind::Record; }

// Colours of a plain dialog, the level in the sliders' accent.
constexpr Rgb kFace{0.925, 0.918, 0.902};
constexpr Rgb kEdge{0.62, 0.62, 0.60};
constexpr Rgb kInk{0.08, 0.08, 0.08};
constexpr Rgb kGreyInk{0.58, 0.58, 0.56};
constexpr Rgb kGroove{0.80, 0.79, 0.77};
constexpr Rgb kLevel{0.23, 0.47, 0.72};
constexpr Rgb kField{1.0, 1.0, 1.0};
constexpr std::array kChannelColours{kLevel, Rgb{0.85, 0.42, 0.12}};  // left, right

}  // namespace

class TremoloDawUI : public UI {
public:
    TremoloDawUI()
        : UI(NaturalPixels(NaturalWidth(), tremolo::dpf::kPixelsPerUnitX),
             NaturalPixels(NaturalHeight(), tremolo::dpf::kPixelsPerUnitY), true),
          links_(Links()),
          lock_(LockIndex()),
          mute_(RecordIndex(RowOf(&EffectSettings::DisMain))),
          dry_(RecordIndex(RowOf(&EffectSettings::DryOut))) {
#if DISTRHO_UI_USE_NANOVG
        loadSharedResources();  // the framework's font
#endif
        // The window keeps the record's parameters in its units (a share
        // from 0 to 1), as its sliders and the picture take them: only the
        // values from the host and to it are converted.
        for (uint32_t i = 0; i < DawParameterCount(kVariant); ++i)
            values_[i] = ToRecordControl(kVariant, i, DawDefaultValue(kVariant, i));
    }

protected:
    void parameterChanged(uint32_t index, float value) override {
        if (index >= DawParameterCount(kVariant)) return;
        values_[index] = ToRecordControl(kVariant, index, value);
        repaint();
    }

    void programLoaded(uint32_t index) override {
        if (index >= ProgramCount(kVariant)) return;
        for (uint32_t i = 0; i < BypassIndex(kVariant); ++i)
            values_[i] = ToRecordControl(kVariant, i, DawProgramValue(kVariant, ProgramAt(kVariant, index), i));
        repaint();
    }

#if DISTRHO_PLUGIN_WANT_STATE
    // The parameters are the whole state.
    void stateChanged(const char*, const char*) override {}
#endif

#if DISTRHO_UI_USE_NANOVG
    void onNanoDisplay() override {
        tremolo::dpf::NanoVgPainter painter(*this);
        Paint(painter);
    }
#else
    void onCairoDisplay(const CairoGraphicsContext& context) override {
        tremolo::dpf::CairoPainter painter(
            canvas_.Begin(context.handle, static_cast<int>(getWidth()), static_cast<int>(getHeight())));
        Paint(painter);
        canvas_.Show(context.handle);
    }
#endif

    bool onMouse(const MouseEvent& event) override {
        if (event.button != 1) return false;
        if (!event.press) {
            if (!dragged_) return false;
            EndGesture(dragged_->parameter);
            dragged_ = nullptr;
            return true;
        }
        const Item* item = ItemAt(event.pos.getX(), event.pos.getY());
        if (item == nullptr) return false;
        switch (item->kind) {
            case ItemKind::Slider:
            case ItemKind::PhaseSlider:
                dragged_ = item;
                BeginGesture(item->parameter);
                SetFromPointer(*item, event.pos.getX(), event.pos.getY());
                break;
            case ItemKind::Box: Toggle(item->parameter); break;
            case ItemKind::NoteChooser: {
                const double middle = (item->rect.x + item->rect.cx / 2) * PointerScaleX();
                StepNote(item->parameter, event.pos.getX() < middle ? -1 : 1);
                break;
            }
            default: return false;
        }
        return true;
    }

    bool onMotion(const MotionEvent& event) override {
        if (!dragged_) return false;
        SetFromPointer(*dragged_, event.pos.getX(), event.pos.getY());
        return true;
    }

    // A notch moves a slider by a position, a chooser by a note value.
    bool onScroll(const ScrollEvent& event) override {
        const Item* item = ItemAt(event.pos.getX(), event.pos.getY());
        if (item == nullptr || event.delta.getY() == 0) return false;
        const int step = event.delta.getY() > 0 ? 1 : -1;
        switch (item->kind) {
            case ItemKind::NoteChooser: StepNote(item->parameter, -step); return true;
            case ItemKind::Slider: {
                const TremoloParameterKind kind = KindAt(item->parameter);
                const ui::PositionRange range = ui::PositionsOf(kind);
                const int32_t position = std::clamp(ui::PositionOf(kind, Shown(item->parameter)) - step,
                                                    range.top, range.bottom);
                Edit(item->parameter, static_cast<float>(ui::ValueAt(kind, position)));
                return true;
            }
            case ItemKind::PhaseSlider: {
                const ProcessorControl& control = ProcessorAt(item->parameter);
                const double degrees = std::round(Shown(item->parameter)) + step;
                Edit(item->parameter, static_cast<float>(std::clamp(degrees, control.minimum, control.maximum)));
                return true;
            }
            default: return false;
        }
    }

private:
    // Pixels per unit of the drawing: those of the natural size, whatever
    // the window's, since the framework scales the drawing from the natural
    // size, which the window gave as its least, to the window's.
    static double ScaleX() { return NaturalPixels(NaturalWidth(), tremolo::dpf::kPixelsPerUnitX) / NaturalWidth(); }
    static double ScaleY() { return NaturalPixels(NaturalHeight(), tremolo::dpf::kPixelsPerUnitY) / NaturalHeight(); }
    // Pixels per unit under the pointer, whose places the framework gives
    // in the window's own pixels.
    double PointerScaleX() const { return getWidth() / NaturalWidth(); }
    double PointerScaleY() const { return getHeight() / NaturalHeight(); }

    void Paint(WindowPainter& p) const {
        p.SetColour(kFace);
        p.FillRect(0, 0, NaturalWidth() * ScaleX(), NaturalHeight() * ScaleY());
        p.SetFontSize(5.6 * ScaleY());
        p.SetLineWidth(std::max(1.0, ScaleY() / 3.0));
        for (const Item& item : Items()) Draw(p, item);
    }

    const Item* ItemAt(double px, double py) const {
        const double x = px / PointerScaleX(), y = py / PointerScaleY();
        for (const Item& item : Items())
            if (item.kind != ItemKind::Frame && item.kind != ItemKind::Label && item.kind != ItemKind::ValueText &&
                item.kind != ItemKind::Picture && item.rect.Contains(x, y) && Enabled(item.parameter))
                return &item;
        return nullptr;
    }

    bool On(std::optional<uint32_t> index) const { return index && values_[*index] > 0.5f; }

    const Link* FollowerLink(uint32_t index) const {
        for (const Link& link : links_)
            if (link.follower == index) return &link;
        return nullptr;
    }

    // What a control shows: while the lock is on, the right channel the left.
    float Shown(uint32_t index) const {
        const Link* link = FollowerLink(index);
        return link && On(lock_) && link->leader ? values_[*link->leader] : values_[index];
    }

    // Mute dry disables the dry share's slider; the lock the right channel's.
    bool Enabled(uint32_t index) const {
        if (dry_ == index && On(mute_)) return false;
        return !(FollowerLink(index) && On(lock_));
    }

    // The parameter and, under the lock, the one that follows it.
    template <typename F>
    void ForLinked(uint32_t index, F&& f) {
        f(index);
        if (!On(lock_)) return;
        for (const Link& link : links_)
            if (link.leader == index && link.follower) f(*link.follower);
    }
    void BeginGesture(uint32_t index) {
        ForLinked(index, [this](uint32_t i) { editParameter(i, true); });
    }
    void EndGesture(uint32_t index) {
        ForLinked(index, [this](uint32_t i) { editParameter(i, false); });
    }
    void Set(uint32_t index, float value) {
        ForLinked(index, [this, value](uint32_t i) {
            if (values_[i] == value) return;
            values_[i] = value;
            setParameterValue(i, ToDawValue(kVariant, i, value));
        });
        repaint();
    }
    // A change of one action: a click, a notch.
    void Edit(uint32_t index, float value) {
        BeginGesture(index);
        Set(index, value);
        EndGesture(index);
    }

    void Toggle(uint32_t index) {
        Edit(index, On(index) ? 0.0f : 1.0f);
        // Turning the lock on sets the right channel to the left, as the
        // settings window does.
        if (index != lock_ || !On(lock_)) return;
        for (const Link& link : links_)
            if (link.follower && link.leader) {
                editParameter(*link.follower, true);
                Set(*link.follower, values_[*link.leader]);
                editParameter(*link.follower, false);
            }
    }

    void StepNote(uint32_t index, int step) {
        const ProcessorControl& control = ProcessorAt(index);
        Edit(index, static_cast<float>(std::clamp(std::round(double(values_[index])) + step, control.minimum, control.maximum)));
    }

    // The pointer's place along a slider as its share from the top (a
    // vertical one) or from the left (the phase).
    void SetFromPointer(const Item& item, double px, double py) {
        if (item.kind == ItemKind::PhaseSlider) {
            const ProcessorControl& control = ProcessorAt(item.parameter);
            const double share = std::clamp((px / PointerScaleX() - item.rect.x) / item.rect.cx, 0.0, 1.0);
            Set(item.parameter, static_cast<float>(std::round(control.minimum + share * (control.maximum - control.minimum))));
            return;
        }
        const TremoloParameterKind kind = KindAt(item.parameter);
        const ui::PositionRange range = ui::PositionsOf(kind);
        const double thumb = ThumbUnits();
        const double share =
            std::clamp((py / PointerScaleY() - item.rect.y - thumb / 2) / (item.rect.cy - thumb), 0.0, 1.0);
        const auto position = static_cast<int32_t>(std::lround(range.top + share * (range.bottom - range.top)));
        Set(item.parameter, static_cast<float>(ui::ValueAt(kind, position)));
    }

    static constexpr double ThumbUnits() { return 5.0; }

    std::string ValueText(uint32_t index) const {
        if (IsRecord(index)) {
            const TremoloParameterKind kind = KindAt(index);
            return tremolo::text::Utf16ToUtf8(ui::TextAt(kind, ui::PositionOf(kind, Shown(index))));
        }
        return std::to_string(std::lround(values_[index])) + "\xc2\xb0";
    }

    // Unit rectangles in pixels.
    double X(double units) const { return units * ScaleX(); }
    double Y(double units) const { return units * ScaleY(); }

    // A unit rectangle's screen rectangle.
    void FillRect(WindowPainter& p, double x, double y, double cx, double cy) const { p.FillRect(X(x), Y(y), X(cx), Y(cy)); }
    void StrokeRect(WindowPainter& p, double x, double y, double cx, double cy) const {
        p.StrokeRect(X(x), Y(y), X(cx), Y(cy));
    }
    // Filled in one colour and edged in another.
    void EdgedRect(WindowPainter& p, double x, double y, double cx, double cy, const Rgb& fill, const Rgb& edge) const {
        p.SetColour(fill);
        FillRect(p, x, y, cx, cy);
        p.SetColour(edge);
        StrokeRect(p, x, y, cx, cy);
    }

    // Text on the middle of a unit rectangle's height, from its left or
    // across its middle.
    void Text(WindowPainter& p, const std::string& text, double x, double y, double cx, double cy, bool centred,
              const Rgb& colour) const {
        const tremolo::dpf::FontExtents font = p.Font();
        const double left = centred ? X(x) + (X(cx) - p.TextWidth(text)) / 2 : X(x);
        const double baseline = Y(y) + (Y(cy) + font.ascent - font.descent) / 2;
        p.SetColour(colour);
        p.DrawText(text, {left, baseline});
    }

    void Draw(WindowPainter& p, const Item& item) const {
        const UnitRect& r = item.rect;
        const bool enabled = item.kind == ItemKind::Frame || item.kind == ItemKind::Label || Enabled(item.parameter);
        const Rgb& ink = enabled ? kInk : kGreyInk;
        switch (item.kind) {
            case ItemKind::Frame: DrawFrame(p, item); break;
            case ItemKind::Label: Text(p, item.text, r.x, r.y, r.cx, r.cy, true, kInk); break;
            case ItemKind::ValueText: Text(p, ValueText(item.parameter), r.x - 4, r.y, r.cx + 8, r.cy, true, ink); break;
            case ItemKind::Slider: DrawVerticalSlider(p, item, enabled); break;
            case ItemKind::PhaseSlider: DrawPhaseSlider(p, item); break;
            case ItemKind::Box: DrawBox(p, item, ink); break;
            case ItemKind::NoteChooser: DrawChooser(p, item); break;
            case ItemKind::Picture: DrawPicture(p, item.rect); break;
        }
    }

    // Where the host's transport has got to: in beats while synced, as the
    // picture then runs, else in seconds.
    double PositionShown(const tremolo::dpf::PictureSettings& settings) const {
        const DawOutput output = settings.Synced() ? DawOutput::Beats : DawOutput::Seconds;
        return values_[DawOutputIndex(kVariant, output)];
    }

    // Each channel's gain over the span, the page of it that holds the
    // position, and the position as a line with the gains there as dots.
    void DrawPicture(WindowPainter& p, const UnitRect& r) const {
        const tremolo::dpf::PictureSettings settings = tremolo::dpf::PictureSettingsOf(kVariant, values_);
        const double span = tremolo::dpf::PictureSpan(settings, kVariant.channels);
        const double position = std::max(0.0, PositionShown(settings));
        const double start = std::floor(position / span) * span;
        double top = 1.0;
        bool inverted = false;
        for (uint32_t c = 0; c < kVariant.channels; ++c) {
            const ChannelLevels levels = tremolo::dpf::PictureLevels(settings, c);
            top = std::max(top, levels.volume + levels.dry);
            inverted |= levels.sign < 0;
        }
        const double bottom = inverted ? -top : 0.0;
        const auto yOf = [&](double gain) { return Y(r.y + r.cy * (top - gain) / (top - bottom)); };
        p.SetColour(kField);
        FillRect(p, r.x, r.y, r.cx, r.cy);
        p.SetColour(kGroove);
        for (const double level : {0.0, 1.0, -1.0}) {
            if (level < bottom || level > top) continue;
            const std::array<Point, 2> line{Point{X(r.x), yOf(level)}, Point{X(r.x + r.cx), yOf(level)}};
            p.StrokeLine(line);
        }
        const double share = (position - start) / span;
        const int steps = static_cast<int>(std::lround(X(r.cx)));
        std::vector<Point> curve(static_cast<std::size_t>(steps) + 1);
        for (uint32_t c = 0; c < kVariant.channels; ++c) {
            const auto gainAt = [&](double at) {
                return tremolo::dpf::PictureGain(settings, c, tremolo::dpf::PlaceAcross(settings, start, span, at));
            };
            for (int i = 0; i <= steps; ++i) {
                const double at = double(i) / steps;
                curve[static_cast<std::size_t>(i)] = {X(r.x + at * r.cx), yOf(gainAt(at))};
            }
            p.SetColour(kChannelColours[c]);
            p.StrokeLine(curve);
            p.FillDot({X(r.x + share * r.cx), yOf(gainAt(share))}, Y(1.4));
        }
        p.SetColour(kInk);
        const std::array<Point, 2> now{Point{X(r.x + share * r.cx), Y(r.y)}, Point{X(r.x + share * r.cx), Y(r.y + r.cy)}};
        p.StrokeLine(now);
        p.SetColour(kEdge);
        StrokeRect(p, r.x, r.y, r.cx, r.cy);
    }

    void DrawFrame(WindowPainter& p, const Item& item) const {
        const UnitRect& r = item.rect;
        const UnitRect edges = tremolo::dpf::FrameEdges(r, item.captioned);
        p.SetColour(kEdge);
        StrokeRect(p, edges.x, edges.y, edges.cx, edges.cy);
        if (!item.captioned || item.text.empty()) return;
        const double width = p.TextWidth(item.text) + X(3);
        p.SetColour(kFace);
        p.FillRect(X(r.x) + (X(r.cx) - width) / 2, Y(r.y), width, Y(8));
        Text(p, item.text, r.x, r.y, r.cx, 8, true, kInk);
    }

    // A groove, the level from the bottom up to the thumb, the thumb.
    void DrawVerticalSlider(WindowPainter& p, const Item& item, bool enabled) const {
        const UnitRect& r = item.rect;
        const TremoloParameterKind kind = KindAt(item.parameter);
        const ui::PositionRange range = ui::PositionsOf(kind);
        const double share = double(ui::PositionOf(kind, Shown(item.parameter)) - range.top) / (range.bottom - range.top);
        const double thumb = ThumbUnits();
        const double centre = r.x + r.cx / 2;
        const double thumbTop = r.y + share * (r.cy - thumb);
        p.SetColour(kGroove);
        FillRect(p, centre - 1.5, r.y + thumb / 2, 3, r.cy - thumb);
        p.SetColour(enabled ? kLevel : kGreyInk);
        FillRect(p, centre - 1.5, thumbTop + thumb / 2, 3, r.y + r.cy - thumb / 2 - thumbTop - thumb / 2);
        EdgedRect(p, r.x + 1, thumbTop, r.cx - 2, thumb, kField, enabled ? kInk : kGreyInk);
    }

    void DrawPhaseSlider(WindowPainter& p, const Item& item) const {
        const UnitRect& r = item.rect;
        const ProcessorControl& control = ProcessorAt(item.parameter);
        const double share = (values_[item.parameter] - control.minimum) / (control.maximum - control.minimum);
        const double middle = r.y + r.cy / 2;
        p.SetColour(kGroove);
        FillRect(p, r.x, middle - 1.2, r.cx, 2.4);
        p.SetColour(kLevel);
        FillRect(p, r.x, middle - 1.2, share * r.cx, 2.4);
        EdgedRect(p, r.x + share * (r.cx - 3), r.y, 3, r.cy, kField, kInk);
    }

    // A square box, as high as wide on the screen, with its words beside it.
    void DrawBox(WindowPainter& p, const Item& item, const Rgb& ink) const {
        const UnitRect& r = item.rect;
        const double side = std::min(r.cy, 7.0);
        const double top = r.y + (r.cy - side) / 2;
        p.SetColour(kField);
        p.FillRect(X(r.x), Y(top), Y(side), Y(side));
        p.SetColour(ink);
        p.StrokeRect(X(r.x), Y(top), Y(side), Y(side));
        if (On(item.parameter)) {
            const std::array<Point, 3> tick{Point{X(r.x) + Y(side * 0.2), Y(top + side * 0.55)},
                                            Point{X(r.x) + Y(side * 0.42), Y(top + side * 0.8)},
                                            Point{X(r.x) + Y(side * 0.82), Y(top + side * 0.2)}};
            p.StrokeLine(tick);
        }
        Text(p, item.text, r.x + side * ScaleY() / ScaleX() + 2, r.y, r.cx, r.cy, false, ink);
    }

    // The note value between arrows that step through the menu's order.
    void DrawChooser(WindowPainter& p, const Item& item) const {
        const UnitRect& r = item.rect;
        EdgedRect(p, r.x, r.y, r.cx, r.cy, kField, kEdge);
        const auto note = static_cast<std::size_t>(std::clamp<long>(std::lround(values_[item.parameter]), 0,
                                                                   kNoteValueCount - 1));
        const Rgb& ink = On(ProcessorIndex(kSyncRow)) ? kInk : kGreyInk;
        Text(p, "\xe2\x97\x82", r.x + 2, r.y, 6, r.cy, true, kInk);
        Text(p, NoteTexts()[note], r.x, r.y, r.cx, r.cy, true, ink);
        Text(p, "\xe2\x96\xb8", r.x + r.cx - 8, r.y, 6, r.cy, true, kInk);
    }

    std::array<float, kMaxDawParameters> values_{};
    const std::array<Link, 2> links_;
    const std::optional<uint32_t> lock_, mute_, dry_;
    const Item* dragged_ = nullptr;
#if !DISTRHO_UI_USE_NANOVG
    tremolo::dpf::CairoMemoryCanvas canvas_;
#endif

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TremoloDawUI)
};

UI* createUI() { return new TremoloDawUI(); }

END_NAMESPACE_DISTRHO
