// The CLAP plug-ins' entry: the framework's, whose plug-ins' parameter texts
// get the unit, and whose window is refused where no display would take it
// (the framework's would crash the host there). CLAP's parameter information has no unit, so a host's
// generic control shows the text alone, and the framework's is the bare
// number ("50.000000"); with the unit a level reads "50 %" and a rate
// "9 Hz", as a VST3 host shows them from the parameter's unit. The build
// renames the framework's entry to tremolo_framework_clap_entry.
#include <clap/entry.h>
#include <clap/ext/gui.h>
#include <clap/ext/params.h>
#include <clap/plugin-factory.h>

#include <charconv>
#include <cstdio>
#include <cstring>

#include "dpf/parameter_layout.h"
#include "platform/display_probe.h"

#undef clap_entry

namespace {

constexpr const PluginVariant& kVariant = kPluginVariants[TREMOLO_DAW_CHANNELS - 1];

// The framework's functions that every plug-in of the entry shares, filled
// when the first is made; and its parameters' with the texts that carry
// units.
struct Framework {
    const void*(CLAP_ABI* extension)(const clap_plugin_t*, const char*);
    const clap_plugin_params_t* params;
    const clap_plugin_gui_t* gui;
};
Framework gFramework{};
clap_plugin_params_t gParams{};
clap_plugin_gui_t gGui{};

const clap_plugin_factory_t& FrameworkFactory() {
    return *static_cast<const clap_plugin_factory_t*>(tremolo_framework_clap_entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
}

// The unit of a parameter of the record, "" for a switch and the others.
const char* UnitOf(clap_id id) {
    return id < kVariant.controls.size() ? kParameterTable[kVariant.controls[id]].kind().unit : "";
}

bool CLAP_ABI ValueToText(const clap_plugin_t* plugin, clap_id id, double value, char* display, uint32_t size) {
    const char* unit = UnitOf(id);
    if (*unit == '\0') return gFramework.params->value_to_text(plugin, id, value, display, size);
    // The value the plug-in takes, in its shortest decimal.
    char number[32];
    const std::to_chars_result written = std::to_chars(number, number + sizeof number, static_cast<float>(value));
    const int length = std::snprintf(display, size, "%.*s %s", static_cast<int>(written.ptr - number), number, unit);
    return length > 0 && static_cast<uint32_t>(length) < size;
}

bool CLAP_ABI CreateWindow(const clap_plugin_t* plugin, const char* api, bool floating) {
    return tremolo::platform::DisplayAvailable() && gFramework.gui->create(plugin, api, floating);
}

const void* CLAP_ABI Extension(const clap_plugin_t* plugin, const char* id) {
    if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &gParams;
    if (std::strcmp(id, CLAP_EXT_GUI) == 0 && gFramework.gui != nullptr) return &gGui;
    return gFramework.extension(plugin, id);
}

bool FillFramework(const clap_plugin_t* plugin) {
    gFramework = {plugin->get_extension,
                  static_cast<const clap_plugin_params_t*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS)),
                  static_cast<const clap_plugin_gui_t*>(plugin->get_extension(plugin, CLAP_EXT_GUI))};
    gParams = *gFramework.params;
    gParams.value_to_text = ValueToText;
    if (gFramework.gui != nullptr) {
        gGui = *gFramework.gui;
        gGui.create = CreateWindow;
    }
    return true;
}

// On the main thread, as CLAP makes plug-ins; a host hands a plug-in to its
// audio thread only after this.
const clap_plugin_t* CLAP_ABI CreatePlugin(const clap_plugin_factory_t*, const clap_host_t* host, const char* id) {
    const clap_plugin_factory_t& factory = FrameworkFactory();
    const clap_plugin_t* plugin = factory.create_plugin(&factory, host, id);
    if (plugin == nullptr) return nullptr;
    [[maybe_unused]] static const bool filled = FillFramework(plugin);
    // The framework allocates each plug-in's functions writable (and frees
    // them): only where the host finds the extensions changes.
    const_cast<clap_plugin_t*>(plugin)->get_extension = Extension;
    return plugin;
}

uint32_t CLAP_ABI PluginCount(const clap_plugin_factory_t*) {
    return FrameworkFactory().get_plugin_count(&FrameworkFactory());
}

const clap_plugin_descriptor_t* CLAP_ABI Descriptor(const clap_plugin_factory_t*, uint32_t index) {
    return FrameworkFactory().get_plugin_descriptor(&FrameworkFactory(), index);
}

constexpr clap_plugin_factory_t kFactory{PluginCount, Descriptor, CreatePlugin};

bool CLAP_ABI Init(const char* path) { return tremolo_framework_clap_entry.init(path); }
void CLAP_ABI Deinit() { tremolo_framework_clap_entry.deinit(); }
const void* CLAP_ABI Factory(const char* id) {
    if (std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0) return &kFactory;
    return tremolo_framework_clap_entry.get_factory(id);
}

}  // namespace

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry{CLAP_VERSION, Init, Deinit, Factory};
