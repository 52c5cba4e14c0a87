// The LV2 plug-ins' window: the framework's LV2 UI wrapper around the DAW
// plug-ins' window class, behind a descriptor of ours that moves every
// port index and value between the wrapper's (the DAW parameters') and the
// LV2 plug-ins' (lv2_window_ports.h), so that the LV2 ports keep the
// indices hosts know. Every callback is noexcept; nothing unwinds into the
// host.
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dpf/lv2_window/DistrhoPluginInfo.h"
#include "dpf/lv2_window_ports.h"
#include "platform/display_probe.h"

// The wrapper's ports are the DAW parameters' indices only without any port
// of audio or messages before them.
#if DISTRHO_PLUGIN_NUM_INPUTS + DISTRHO_PLUGIN_NUM_OUTPUTS != 0 || DISTRHO_PLUGIN_WANT_TIMEPOS || \
    DISTRHO_PLUGIN_WANT_STATE || DISTRHO_PLUGIN_WANT_MIDI_INPUT || DISTRHO_PLUGIN_WANT_MIDI_OUTPUT || \
    DISTRHO_PLUGIN_WANT_LATENCY
#error "the window's wrapper must count its ports from the first parameter"
#endif

extern "C" const LV2UI_Descriptor* tremolo_framework_lv2ui_descriptor(uint32_t index);

namespace {

constexpr const PluginVariant& kVariant = kPluginVariants[TREMOLO_DAW_CHANNELS - 1];

const LV2UI_Descriptor& Framework() { return *tremolo_framework_lv2ui_descriptor(0); }

struct Window {
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    const LV2UI_Touch* hostTouch = nullptr;
    LV2UI_Touch touch{};  // the wrapper's, onto the host's
    LV2UI_Handle framework = nullptr;
};

Window& WindowOf(void* handle) { return *static_cast<Window*>(handle); }

// [ui] From the wrapper: a parameter's new value. Its messages for a plug-in
// of its own framework have no port here.
void WriteToHost(LV2UI_Controller controller, uint32_t index, uint32_t size, uint32_t protocol,
                 const void* buffer) noexcept {
    const Window& window = WindowOf(controller);
    if (protocol != 0 || size != sizeof(float) || index >= DawParameterCount(kVariant)) return;
    float value;
    std::memcpy(&value, buffer, sizeof value);
    value = Lv2ValueOfDaw(kVariant, index, value);
    window.write(window.controller, Lv2PortOf(kVariant, index), sizeof value, 0, &value);
}

// [ui] From the wrapper: a gesture's begin or end.
void TouchHost(LV2UI_Feature_Handle handle, uint32_t index, bool grabbed) noexcept {
    const Window& window = WindowOf(handle);
    if (index < DawParameterCount(kVariant))
        window.hostTouch->touch(window.hostTouch->handle, Lv2PortOf(kVariant, index), grabbed);
}

// The host's features, with its touch through ours.
std::vector<const LV2_Feature*> FeaturesFor(Window& window, const LV2_Feature* const* features,
                                            const LV2_Feature& touch) {
    std::vector<const LV2_Feature*> passed;
    for (; features != nullptr && *features != nullptr; ++features) {
        if (std::strcmp((*features)->URI, LV2_UI__touch) == 0) {
            window.hostTouch = static_cast<const LV2UI_Touch*>((*features)->data);
            if (window.hostTouch == nullptr || window.hostTouch->touch == nullptr) continue;
            window.touch = {&window, TouchHost};
            passed.push_back(&touch);
        } else {
            passed.push_back(*features);
        }
    }
    passed.push_back(nullptr);
    return passed;
}

// [instantiation]
LV2UI_Handle Instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) noexcept {
    // The framework's window would fail on its first call without a display.
    if (write == nullptr || !tremolo::platform::DisplayAvailable()) return nullptr;
    try {
        auto window = std::make_unique<Window>();
        window->write = write;
        window->controller = controller;
        const LV2_Feature touch{LV2_UI__touch, &window->touch};
        const std::vector<const LV2_Feature*> passed = FeaturesFor(*window, features, touch);
        window->framework = Framework().instantiate(&Framework(), pluginUri, bundlePath, WriteToHost, window.get(),
                                                    widget, passed.data());
        if (window->framework != nullptr) return window.release();
    } catch (...) {
    }
    return nullptr;
}

// [instantiation]
void Cleanup(LV2UI_Handle handle) noexcept {
    Window* window = &WindowOf(handle);
    try {
        Framework().cleanup(window->framework);
    } catch (...) {
    }
    delete window;
}

// [ui] From the host: a control port's value, an input's or an output's.
void PortEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) noexcept {
    const std::optional<uint32_t> index = DawParameterOfPort(kVariant, port);
    if (protocol != 0 || size != sizeof(float) || !index) return;
    float value;
    std::memcpy(&value, buffer, sizeof value);
    value = DawValueOfLv2(kVariant, *index, value);
    try {
        Framework().port_event(WindowOf(handle).framework, *index, sizeof value, 0, &value);
    } catch (...) {
    }
}

// The wrapper's interface for `uri`, or null.
template <typename Interface>
const Interface* FrameworkInterface(const char* uri) {
    return static_cast<const Interface*>(Framework().extension_data(uri));
}

// [ui] The wrapper's interfaces, each called with the wrapper's handle; a
// failure, as the interfaces count it, when it has none.
template <typename Call>
auto Forward(Call call, decltype(call()) failure) noexcept {
    try {
        return call();
    } catch (...) {
        return failure;
    }
}

int Idle(LV2UI_Handle handle) noexcept {
    return Forward([&] {
        const auto* idle = FrameworkInterface<LV2UI_Idle_Interface>(LV2_UI__idleInterface);
        return idle != nullptr ? idle->idle(WindowOf(handle).framework) : 1;
    }, 1);
}

int Show(LV2UI_Handle handle) noexcept {
    return Forward([&] {
        const auto* show = FrameworkInterface<LV2UI_Show_Interface>(LV2_UI__showInterface);
        return show != nullptr ? show->show(WindowOf(handle).framework) : 1;
    }, 1);
}

int Hide(LV2UI_Handle handle) noexcept {
    return Forward([&] {
        const auto* show = FrameworkInterface<LV2UI_Show_Interface>(LV2_UI__showInterface);
        return show != nullptr ? show->hide(WindowOf(handle).framework) : 1;
    }, 1);
}

uint32_t GetOptions(LV2UI_Handle handle, LV2_Options_Option* options) noexcept {
    return Forward([&] {
        const auto* interface = FrameworkInterface<LV2_Options_Interface>(LV2_OPTIONS__interface);
        return interface != nullptr ? interface->get(WindowOf(handle).framework, options)
                                    : static_cast<uint32_t>(LV2_OPTIONS_ERR_UNKNOWN);
    }, static_cast<uint32_t>(LV2_OPTIONS_ERR_UNKNOWN));
}

uint32_t SetOptions(LV2UI_Handle handle, const LV2_Options_Option* options) noexcept {
    return Forward([&] {
        const auto* interface = FrameworkInterface<LV2_Options_Interface>(LV2_OPTIONS__interface);
        return interface != nullptr ? interface->set(WindowOf(handle).framework, options)
                                    : static_cast<uint32_t>(LV2_OPTIONS_ERR_UNKNOWN);
    }, static_cast<uint32_t>(LV2_OPTIONS_ERR_UNKNOWN));
}

// [discovery] The plug-in offers no programs, so the wrapper's program
// interface stays inside.
const void* ExtensionData(const char* uri) noexcept {
    static const LV2UI_Idle_Interface idle{Idle};
    static const LV2UI_Show_Interface show{Show, Hide};
    static const LV2_Options_Interface options{GetOptions, SetOptions};
    if (uri == nullptr) return nullptr;
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idle;
    if (std::strcmp(uri, LV2_UI__showInterface) == 0) return &show;
    if (std::strcmp(uri, LV2_OPTIONS__interface) == 0) return &options;
    return nullptr;
}

}  // namespace

// [discovery] The module's one exported symbol.
extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    if (index != 0) return nullptr;
    try {
        static const std::string uri = WindowUri(kVariant);
        static const LV2UI_Descriptor descriptor{uri.c_str(), Instantiate, Cleanup, PortEvent, ExtensionData};
        return &descriptor;
    } catch (...) {
        return nullptr;
    }
}
