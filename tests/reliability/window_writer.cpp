#include "tests/reliability/window_writer.h"

#include <stdexcept>

#include "tests/support/test_host.h"
#include "ui/settings_dialog_layout.h"

using tremolo::ui::kSliderRanges;

SettingsWindowWriter::SettingsWindowWriter(EffectSettings& record) : frame_(std::make_unique<HostFrame>()) {
    window_ = Plugin().CreateSettingsWindow(frame_->handle(), &record);
    if (window_ == nullptr) throw std::runtime_error("no settings window");
}

SettingsWindowWriter::~SettingsWindowWriter() { host_windows::Destroy(window_); }

// Mostly slider actions of every code, now and then a click on a box.
void SettingsWindowWriter::WriteOne(std::mt19937_64& random) {
    if (random() % 8 == 0) {
        constexpr int boxes[] = {tremolo::ui::kMuteBox, tremolo::ui::kInvertLBox, tremolo::ui::kInvertRBox,
                                 tremolo::ui::kLockChBox};
        host_windows::Click(window_, boxes[random() % 4]);
    } else {
        const auto& range = kSliderRanges[random() % kSliderRanges.size()];
        const auto position = range.minimum + int32_t(random() % uint64_t(range.maximum - range.minimum + 1));
        host_windows::MoveSlider(window_, range.id, position, {unsigned(random() % (TREMOLO_TB_ENDTRACK + 1))});
    }
    frame_->TakeCommands();
}
