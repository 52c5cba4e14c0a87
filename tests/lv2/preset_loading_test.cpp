// The bundled presets as a host's preset menu loads them, through lilv: each
// gives the audio that tremolo-host gives with the same section of
// examples/presets.ini (a tempo-synced one, without a tempo from the host,
// at its free rates).
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tests/lv2/module_host.h"
#include "tests/lv2/running_reference.h"
#include "tests/support/temp_folder.h"

namespace {

struct LoadedPreset {
    std::string label;
    std::vector<std::pair<std::string, float>> ports;  // symbol, value
};

// The context handed through lilv's untyped callback pointer. The list belongs to the caller and
// must outlive the emission.
struct PortValues {
    LV2_URID floatType;
    std::vector<std::pair<std::string, float>>* ports;
};

// Called by lilv once for each port value in the state. The value is untyped memory, so type and
// size are both checked before it is read as a float; anything else is dropped and shows up as a
// wrong port count in the test.
void KeepPortValue(const char* symbol, void* context, const void* value, uint32_t size, uint32_t type) {
    const auto& values = *static_cast<PortValues*>(context);
    if (type == values.floatType && size == sizeof(float))
        values.ports->emplace_back(symbol, *static_cast<const float*>(value));
}

// The presets lilv finds for the plug-in in the built bundle alone.
class LilvBundle {
public:
    LilvBundle() : world_(lilv_world_new()) {
        // The slash at the end matters: a bundle is a directory, and lilv resolves the files in it
        // relative to this URI.
        LilvNode* bundle = lilv_new_file_uri(world_, nullptr, TREMOLO_LV2_BUNDLE "/");
        lilv_world_load_bundle(world_, bundle);
        lilv_node_free(bundle);
    }
    ~LilvBundle() { lilv_world_free(world_); }
    // The destructor frees the world, so a copy would free it twice.
    LilvBundle(const LilvBundle&) = delete;
    LilvBundle& operator=(const LilvBundle&) = delete;

    // Finds the presets related to the variant's plug-in and reads each into plain values, so the
    // result doesn't depend on lilv nodes. If the plug-in isn't found the list stays empty, which
    // the test asserts against.
    std::vector<LoadedPreset> PresetsOf(const PluginVariant& variant, UridMap& urids) {
        LilvNode* uri = lilv_new_uri(world_, variant.uri);
        LilvNode* presetClass = lilv_new_uri(world_, LV2_PRESETS__Preset);
        LilvNode* label = lilv_new_uri(world_, LILV_NS_RDFS "label");
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
        std::vector<LoadedPreset> loaded;
        LilvNodes* presets = plugin ? lilv_plugin_get_related(plugin, presetClass) : nullptr;
        LILV_FOREACH (nodes, i, presets) {
            const LilvNode* preset = lilv_nodes_get(presets, i);
            // Discovery only gives the preset's URI; its own data file must be in the world before
            // Load can read the port values.
            lilv_world_load_resource(world_, preset);
            loaded.push_back(Load(preset, label, urids));
        }
        // The lists and nodes made here are the caller's to free, but the plugin pointer belongs
        // to the world and is not.
        lilv_nodes_free(presets);
        lilv_node_free(label);
        lilv_node_free(presetClass);
        lilv_node_free(uri);
        return loaded;
    }

private:
    // Copies the label and port values out, then frees the node and state they came from. A preset
    // without a label gets an empty one.
    LoadedPreset Load(const LilvNode* preset, const LilvNode* label, UridMap& urids) {
        LoadedPreset loaded;
        LilvNode* name = lilv_world_get(world_, preset, label, nullptr);
        if (name != nullptr) loaded.label = lilv_node_as_string(name);
        lilv_node_free(name);
        auto* map = static_cast<LV2_URID_Map*>(urids.Feature()->data);
        LilvState* state = lilv_state_new_from_world(world_, map, preset);
        // The float type must come from the same map that lilv builds the state with, or
        // KeepPortValue's comparison would not match.
        PortValues values{urids.Map(LV2_ATOM__Float), &loaded.ports};
        if (state != nullptr) lilv_state_emit_port_values(state, KeepPortValue, &values);
        lilv_state_free(state);
        return loaded;
    }

    LilvWorld* world_;
};

TEST(Lv2Presets, SoundAsTheReferenceHostWithTheSamePreset) {
    const Lv2Module module;
    LilvBundle bundle;
    for (const PluginVariant& variant : kPluginVariants) {
        UridMap urids;
        const std::vector<LoadedPreset> presets = bundle.PresetsOf(variant, urids);
        ASSERT_FALSE(presets.empty()) << variant.uri;
        const int channels = static_cast<int>(variant.channels);
        const ScratchFolder folder;
        const Sound input = Noise(channels, 44100, 6 * 4096, 0.9f);
        WriteSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        for (const LoadedPreset& preset : presets) {
            SCOPED_TRACE(testing::Message() << variant.uri << ", " << preset.label);
            // A preset that leaves out a control would silently play with that port's default, so
            // the count must cover both kinds of control.
            EXPECT_EQ(preset.ports.size(), variant.controls.size() + variant.processorControls.size());
            // The preset's label doubles as the section name, so the two must agree for the host
            // to find it.
            const HostRun host = RunHost({"process", folder / "in.wav", folder / "host.wav", "--preset",
                                          TREMOLO_PRESETS_INI, "--section", preset.label});
            ASSERT_EQ(host.exitCode, 0) << host.err;
            // A fresh instance for each preset keeps controls and oscillator phase from carrying
            // over from the one before.
            Lv2Instance instance(module, variant, 44100);
            for (const auto& [symbol, value] : preset.ports) instance.SetControl(symbol, value);
            // The input is six whole runs of 4096 frames, compared with the file tremolo-host
            // wrote from the same float samples.
            EXPECT_TRUE(SameSamples(instance.Process(input, std::vector<uint32_t>{4096}),
                                    ReadSound(folder / "host.wav").sound.samples));
        }
    }
}

}  // namespace
