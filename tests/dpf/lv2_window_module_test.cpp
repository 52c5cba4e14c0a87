// The stereo LV2 plug-in's window module in a small host of the test's own,
// on a display of its own: what the host hears from the window goes to the
// LV2 ports of the parameters that a person changed, with the gesture's
// begin and end, and what the host sends to a port reaches the control on
// it, whatever the port's index in the framework's order.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/dpf/window_session.h"
#include "tests/host/host_runner.h"
#include "ui/settings_dialog_layout.h"

// The window's process is this test's: under the sanitizers, the fonts that
// cairo and fontconfig keep for a process's life are no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcairo.so\nleak:libfontconfig.so\n"; }

namespace {

namespace fs = std::filesystem;

constexpr const PluginVariant& kStereo = kPluginVariants[1];

struct PortWrite {
    uint32_t port;
    float value;
    bool operator==(const PortWrite&) const = default;
    friend void PrintTo(const PortWrite& write, std::ostream* out) {
        *out << "port " << write.port << " = " << write.value;
    }
};

struct Touch {
    uint32_t port;
    bool grabbed;
    bool operator==(const Touch&) const = default;
    friend void PrintTo(const Touch& touch, std::ostream* out) {
        *out << "port " << touch.port << (touch.grabbed ? " grabbed" : " released");
    }
};

// The features a host of X11 UIs gives, but for a parent window: the window
// then opens on its own and shows through the show interface.
class WindowHost {
public:
    explicit WindowHost(const LV2UI_Descriptor& descriptor) : descriptor_(descriptor) {
        rate_ = 48000.0f;
        options_[0] = {LV2_OPTIONS_INSTANCE, 0, Map(LV2_PARAMETERS__sampleRate), sizeof rate_, Map(LV2_ATOM__Float),
                       &rate_};
        options_[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
        const LV2_Feature* features[] = {&mapFeature_, &optionsFeature_, &touchFeature_, nullptr};
        handle_ = descriptor_.instantiate(&descriptor_, kStereo.uri, TREMOLO_LV2_PATH "/tremolo.lv2/", Write, this,
                                          &widget_, features);
        if (handle_ == nullptr) return;
        idle_ = static_cast<const LV2UI_Idle_Interface*>(descriptor_.extension_data(LV2_UI__idleInterface));
        show_ = static_cast<const LV2UI_Show_Interface*>(descriptor_.extension_data(LV2_UI__showInterface));
        if (show_ != nullptr) show_->show(handle_);
    }
    ~WindowHost() {
        if (handle_ != nullptr) descriptor_.cleanup(handle_);
    }
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    bool Shown() const { return handle_ != nullptr && idle_ != nullptr && show_ != nullptr; }
    void Idle() { idle_->idle(handle_); }
    void Send(uint32_t port, float value) { descriptor_.port_event(handle_, port, sizeof value, 0, &value); }

    std::vector<PortWrite> writes;
    std::vector<Touch> touches;

private:
    LV2_URID Map(const char* uri) { return urids_.emplace(uri, static_cast<LV2_URID>(urids_.size() + 1)).first->second; }
    static LV2_URID MapCallback(LV2_URID_Map_Handle self, const char* uri) {
        return static_cast<WindowHost*>(self)->Map(uri);
    }
    static void Write(LV2UI_Controller self, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
        if (protocol == 0 && size == sizeof(float))
            static_cast<WindowHost*>(self)->writes.push_back({port, *static_cast<const float*>(buffer)});
    }
    static void TouchCallback(LV2UI_Feature_Handle self, uint32_t port, bool grabbed) {
        static_cast<WindowHost*>(self)->touches.push_back({port, grabbed});
    }

    const LV2UI_Descriptor& descriptor_;
    std::map<std::string, LV2_URID> urids_;
    LV2_URID_Map map_{this, MapCallback};
    LV2UI_Touch touch_{this, TouchCallback};
    float rate_;
    LV2_Options_Option options_[2];
    LV2_Feature mapFeature_{LV2_URID__map, &map_};
    LV2_Feature optionsFeature_{LV2_OPTIONS__options, options_};
    LV2_Feature touchFeature_{LV2_UI__touch, &touch_};
    LV2UI_Handle handle_ = nullptr;
    LV2UI_Widget widget_ = nullptr;
    const LV2UI_Idle_Interface* idle_ = nullptr;
    const LV2UI_Show_Interface* show_ = nullptr;
};

// A click, or a drag from its middle to above its top, on what a person sees.
struct ModuleCase {
    const char* name;
    std::vector<PortWrite> sent;  // by the host first
    PointOnWindow at;
    std::optional<PointOnWindow> dragTo;
    PortWrite heard;  // the last the host hears
};

uint32_t Processor(uint32_t i) { return ProcessorPortIndex(kStereo, i); }

const ModuleCase kModuleCases[] = {
    {"tempo sync on", {}, OnProcessorControl(kSyncRow, 0.5), std::nullopt, {Processor(0), 1.0f}},
    {"tempo sync off, after the host turned it on", {{Processor(0), 1.0f}}, OnProcessorControl(kSyncRow, 0.5),
     std::nullopt, {Processor(0), 0.0f}},
    {"the right note value one shorter than the host's", {{Processor(2), 3.0f}},
     OnProcessorControl(kRightNoteRow, 0.9), std::nullopt, {Processor(2), 4.0f}},
    {"the left volume to 100 %", {}, tremolo::dpf::PointOnControl(tremolo::ui::kVolLSlider, 0.5), tremolo::dpf::PointOnControl(tremolo::ui::kVolLSlider, -0.2),
     {1, 1.0f}},
};

TEST(Lv2WindowModule, ChangesReachTheLv2Ports) {
    if (!WindowToolsFound()) GTEST_SKIP() << "needs Xvfb and xdotool; one is missing";
    const fs::path folder = fs::path(TREMOLO_LV2_WINDOW_ARTIFACTS) / "module";
    fs::create_directories(folder);
    const PrivateDisplay display(TREMOLO_XVFB, folder);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    // The window's process is the test's: its display, and English.
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("TREMOLO_COMMON_DATA", folder.c_str(), 1);
    void* module = dlopen(TREMOLO_LV2_STEREO_WINDOW, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const auto entry = reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(dlsym(module, "lv2ui_descriptor"));
    ASSERT_NE(entry, nullptr);
    const LV2UI_Descriptor* descriptor = entry(0);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->URI, WindowUri(kStereo));
    EXPECT_EQ(entry(1), nullptr);

    const std::vector<std::string> environment{"DISPLAY=" + display.Name()};
    for (const ModuleCase& test : kModuleCases) {
        SCOPED_TRACE(test.name);
        WindowHost host(*descriptor);
        ASSERT_TRUE(host.Shown());
        // The window's outputs and the audio ports come in too, unheard.
        for (const uint32_t port : {PositionPortIndex(kStereo, DawOutput::Seconds), AudioPortIndex(kStereo, AudioDirection::Input, 0)})
            host.Send(port, 2.0f);
        for (const PortWrite& sent : test.sent) host.Send(sent.port, sent.value);
        std::string window;
        ASSERT_TRUE(WaitFor([&] {
            host.Idle();
            const HostRun found =
                RunProgram(TREMOLO_XDOTOOL, {"search", "--onlyvisible", "--name", "^Tremolo Stereo$"}, environment);
            window = found.out.substr(0, found.out.find('\n'));
            return found.exitCode == 0 && !window.empty();
        }));
        const auto moveTo = [&window](PointOnWindow point) {
            return std::vector<std::string>{"mousemove", "--window", window, std::to_string(point.x),
                                            std::to_string(point.y)};
        };
        std::vector<std::string> actions = moveTo(test.at);
        if (test.dragTo) {
            actions.insert(actions.end(), {"mousedown", "1"});
            const std::vector<std::string> end = moveTo(*test.dragTo);
            actions.insert(actions.end(), end.begin(), end.end());
            actions.insert(actions.end(), {"mouseup", "1"});
        } else {
            actions.insert(actions.end(), {"click", "1"});
        }
        const HostRun acted = RunProgram(TREMOLO_XDOTOOL, actions, environment);
        ASSERT_EQ(acted.exitCode, 0) << acted.err;
        WaitFor([&] {
            host.Idle();
            return !host.touches.empty() && !host.touches.back().grabbed;
        });
        ASSERT_FALSE(host.writes.empty());
        EXPECT_EQ(host.writes.back(), test.heard);
        EXPECT_EQ(host.touches.front(), (Touch{test.heard.port, true}));
        EXPECT_EQ(host.touches.back(), (Touch{test.heard.port, false}));
    }
}

// A host with no display to open the window on (a desktop without X, say)
// is refused the window, where the framework's would crash it.
TEST(Lv2WindowModule, WithoutADisplayIsRefused) {
    EXPECT_EXIT(
        {
            setenv("DISPLAY", ":65533", 1);  // where no server listens
            void* module = dlopen(TREMOLO_LV2_STEREO_WINDOW, RTLD_NOW | RTLD_LOCAL);
            const auto entry = module == nullptr ? nullptr
                                                 : reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(
                                                       dlsym(module, "lv2ui_descriptor"));
            if (entry == nullptr) _exit(2);
            const WindowHost host(*entry(0));
            _exit(host.Shown() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
