// The CLAP plug-ins in a host of our own: what a DAW sees of the parameters,
// the sound against the library's kernel, changes, bypass, state and the
// host's tempo, the window's outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "dpf/bundled_programs.h"
#include "dpf/parameter_layout.h"
#include "tests/dpf/clap_host.h"
#include "tests/dpf/daw_reference.h"

namespace {

// The parameter changes that give the variant the stored values, in the
// units a host shows.
std::vector<ParameterChange> ChangesFor(const PluginVariant& variant, const StoredValues& values, uint32_t frame = 0) {
    std::vector<ParameterChange> changes;
    for (uint32_t id = 0; id < variant.controls.size(); ++id) {
        const ParameterDescriptor& p = kParameterTable[variant.controls[id]];
        changes.push_back({frame, id, HostValueOf(p, values[variant.controls[id]])});
    }
    return changes;
}

class ClapPlugin : public testing::TestWithParam<int> {
protected:
    const PluginVariant& variant = VariantOf(GetParam());
    ClapModule module{ClapModulePath(GetParam())};
};

INSTANTIATE_TEST_SUITE_P(Variants, ClapPlugin, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 1 ? "Mono" : "Stereo"; });

// The IDs are fixed: a project saved with one release opens with the next.
TEST_P(ClapPlugin, OffersTheTableUnderFixedIds) {
    ClapInstance instance(module, kSampleRate, kMaxBlock);
    ASSERT_EQ(instance.ParameterCount(), DawParameterCount(variant));
    for (uint32_t index = 0; index < instance.ParameterCount(); ++index) {
        SCOPED_TRACE(index);
        const clap_param_info_t info = instance.ParameterInfo(index);
        EXPECT_EQ(info.id, index);
        const DawParameter daw = DawParameterAt(variant, index);
        if (daw.kind == DawParameterKind::Record) {
            const ParameterDescriptor& p = kParameterTable[daw.row];
            EXPECT_EQ(info.name, ControlName(variant, p));
            // As generic controls show them: a share from 0 to 100 %.
            const ShownRange shown = ShownRangeOf(p.info->kind);
            EXPECT_EQ(info.min_value, static_cast<float>(shown.minimum));
            EXPECT_EQ(info.max_value, static_cast<float>(shown.maximum));
            EXPECT_EQ(info.default_value, static_cast<float>(HostValueOf(p, p.defaultStored)));
        } else if (daw.kind == DawParameterKind::Processor) {
            EXPECT_EQ(info.name, ProcessorControlName(variant, kProcessorControls[daw.row]));
            EXPECT_EQ(info.default_value, kProcessorControls[daw.row].defaultValue);
        }
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_BYPASS) != 0, daw.kind == DawParameterKind::Bypass);
        const bool output = daw.kind == DawParameterKind::Output;
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0, !output);
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_READONLY) != 0, output);
    }
    EXPECT_EQ(std::string(instance.ParameterInfo(1).name), GetParam() == 2 ? "Left volume" : "Volume");
    // The outputs came after the bypass, which kept its ID.
    EXPECT_NE(instance.ParameterInfo(GetParam() == 2 ? 13 : 7).flags & CLAP_PARAM_IS_BYPASS, 0u);
    EXPECT_EQ(std::string(instance.ParameterInfo(GetParam() == 2 ? 14 : 8).name), "Position");
}

// The texts of a host's generic controls: a level in percent and a rate in
// hertz, with their units (CLAP's parameter information has none), which the
// plug-in reads back.
TEST_P(ClapPlugin, ShowsLevelsInPercentAndRatesInHertz) {
    const clap_host_t host{CLAP_VERSION, nullptr, "tests", "", "", "1",
                           [](const clap_host_t*, const char*) -> const void* { return nullptr; },
                           [](const clap_host_t*) {}, [](const clap_host_t*) {}, [](const clap_host_t*) {}};
    const clap_plugin_factory_t& factory = module.Factory();
    const clap_plugin_t* plugin =
        factory.create_plugin(&factory, &host, factory.get_plugin_descriptor(&factory, 0)->id);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->init(plugin));
    const auto* params = static_cast<const clap_plugin_params_t*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
    ASSERT_NE(params, nullptr);
    const auto first = [&](TremoloParameterKind kind) {
        clap_id id = 0;
        while (kParameterTable[variant.controls[id]].info->kind != kind) ++id;
        return id;
    };
    const clap_id level = first(TREMOLO_KIND_SHARE), rate = first(TREMOLO_KIND_FREQUENCY);
    const clap_id toggle = first(TREMOLO_KIND_SWITCH);
    const struct {
        clap_id id;
        double value;
        const char* text;
    } cases[] = {{level, 50.0, "50 %"}, {level, 100.0, "100 %"}, {level, 33.3, "33.3 %"},
                 {rate, 9.0, "9 Hz"},   {rate, 33.33, "33.33 Hz"}, {rate, 0.1, "0.1 Hz"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char text[64];
        ASSERT_TRUE(params->value_to_text(plugin, c.id, c.value, text, sizeof text));
        EXPECT_STREQ(text, c.text);
        double back = -1.0;
        ASSERT_TRUE(params->text_to_value(plugin, c.id, text, &back));
        EXPECT_EQ(static_cast<float>(back), static_cast<float>(c.value));
    }
    char small[4];
    EXPECT_FALSE(params->value_to_text(plugin, level, 50.0, small, sizeof small)) << "no room for \"50 %\"";
    char text[64];
    ASSERT_TRUE(params->value_to_text(plugin, toggle, 1.0, text, sizeof text));
    EXPECT_STREQ(text, "1") << "a switch has no unit";
    plugin->destroy(plugin);
}

// With constant controls the plug-in is the library's kernel, bit for bit,
// at any block length: the defaults and every bundled program that keeps
// the processor's own controls at theirs.
TEST_P(ClapPlugin, SoundsAsTheKernelWithConstantControls) {
    const Channels input = Noise(GetParam(), 48000);
    std::vector<std::pair<std::string, StoredValues>> cases{{"defaults", DefaultStoredValues()}};
    for (const BundledProgram& program : kBundledPrograms)
        if (Offers(variant, program) && program.options == ProcessorOptions{})
            cases.emplace_back(program.name, program.values);
    ASSERT_GT(cases.size(), 2u);
    for (const auto& [name, values] : cases)
        for (const uint32_t block : {64u, 333u, 4096u}) {
            SCOPED_TRACE(name + ", blocks of " + std::to_string(block));
            ClapInstance instance(module, kSampleRate, kMaxBlock);
            ExpectSameBits(Kernel(input, values), instance.Process(input, block, ChangesFor(variant, values)));
        }
}

// A new sample rate keeps the parameters: the sound is the kernel's at the
// new rate with the values set before.
TEST_P(ClapPlugin, KeepsItsParametersAtANewSampleRate) {
    const Channels input = Noise(GetParam(), 24000);
    const StoredValues values = ProgramAt(variant, 0).values;
    ClapInstance instance(module, kSampleRate, kMaxBlock);
    instance.Process(input, 512, ChangesFor(variant, values));
    instance.Reactivate(96000, kMaxBlock);
    ExpectSameBits(Kernel(input, values, 96000), instance.Process(input, 512));
}

// Each parameter changed while audio runs: the host reads back what it set,
// and the sound stays finite and within the levels' reach.
TEST_P(ClapPlugin, TakesEveryParameter) {
    const Channels input = Noise(GetParam(), 24000);
    ClapInstance instance(module, kSampleRate, kMaxBlock);
    std::vector<ParameterChange> changes;
    for (uint32_t id = 0; id < BypassIndex(variant); ++id) {
        const clap_param_info_t info = instance.ParameterInfo(id);
        const double value = info.default_value == info.max_value ? info.min_value : info.max_value;
        changes.push_back({1000 + 500 * id, id, value});
    }
    const Channels output = instance.Process(input, 256, changes);
    for (const ParameterChange& change : changes) {
        SCOPED_TRACE(change.id);
        EXPECT_EQ(instance.ParameterValue(change.id), static_cast<float>(change.value));
    }
    for (const auto& channel : output)
        for (const float y : channel) ASSERT_TRUE(std::isfinite(y) && std::fabs(y) <= 1.8f) << y;
}

// The bypass fades to the input within a few milliseconds, then passes it
// unchanged.
TEST_P(ClapPlugin, BypassPassesTheInput) {
    const Channels input = Noise(GetParam(), 24000);
    ClapInstance instance(module, kSampleRate, kMaxBlock);
    const Channels output = instance.Process(input, 512, {{4096, BypassIndex(variant), 1.0}});
    const std::size_t settled = 4096 + static_cast<std::size_t>(kSampleRate * 0.005) + 1;
    for (std::size_t c = 0; c < input.size(); ++c) {
        EXPECT_NE(output[c][4000], input[c][4000]);
        for (std::size_t i = settled; i < input[c].size(); ++i) ASSERT_EQ(output[c][i], input[c][i]) << i;
    }
}

// A state saved and loaded into a new instance gives that instance the same
// parameters, the same sound from activation and the same state again.
TEST_P(ClapPlugin, RestoresItsState) {
    const Channels input = Noise(GetParam(), 12000);
    StoredValues values = ProgramAt(variant, ProgramCount(variant) - 1).values;
    std::vector<ParameterChange> changes = ChangesFor(variant, values);
    changes.push_back({0, static_cast<clap_id>(variant.controls.size() + 1), 10});  // a note value of 1/8
    ClapInstance saved(module, kSampleRate, kMaxBlock);
    const Channels first = saved.Process(input, 512, changes);
    const std::vector<uint8_t> state = saved.SaveState();

    ClapInstance restored(module, kSampleRate, kMaxBlock);
    ASSERT_TRUE(restored.LoadState(state));
    // The outputs are not state: they tell where each instance has got to.
    for (uint32_t id = 0; id <= BypassIndex(variant); ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(restored.ParameterValue(id), saved.ParameterValue(id));
    }
    ExpectSameBits(first, restored.Process(input, 512));
    EXPECT_EQ(restored.SaveState(), state);
}

// The window counts the song's beats in the host's metre, which the plug-in
// passes on with the position.
TEST_P(ClapPlugin, GivesTheWindowTheSongsPositionInItsMetre) {
    ClapInstance instance(module, kSampleRate, kMaxBlock);
    const auto output = [&](DawOutput which) { return instance.ParameterValue(DawOutputIndex(variant, which)); };
    std::vector<std::vector<float>> buffers(static_cast<std::size_t>(GetParam()), std::vector<float>(64));
    std::vector<float*> channels;
    for (auto& buffer : buffers) channels.push_back(buffer.data());
    const struct {
        uint16_t beatsPerBar, beatUnit;
    } metres[] = {{3, 4}, {6, 8}, {7, 8}};
    for (const auto& [beatsPerBar, beatUnit] : metres) {
        SCOPED_TRACE(std::to_string(beatsPerBar) + "/" + std::to_string(beatUnit));
        clap_event_transport_t transport{};
        transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
        transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
                          CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_IS_PLAYING;
        transport.tempo = 135;
        transport.song_pos_beats = 10 * CLAP_BEATTIME_FACTOR;
        transport.tsig_num = beatsPerBar;
        transport.tsig_denom = beatUnit;
        instance.ProcessBlock(channels.data(), channels.data(), 64, {}, &transport);
        // Where the block ends.
        EXPECT_FLOAT_EQ(output(DawOutput::Beats), static_cast<float>(10.0 + 64.0 / kSampleRate * 135.0 / 60.0));
        EXPECT_EQ(output(DawOutput::BeatsPerBar), beatsPerBar);
        EXPECT_EQ(output(DawOutput::BeatUnit), beatUnit);
    }
}

// In tempo sync at the host's tempo a quarter note lasts half a second at
// 120 beats a minute: the kernel at 2 Hz, whatever the rate control says.
TEST_P(ClapPlugin, FollowsTheHostsTempo) {
    const Channels input = Noise(GetParam(), 48000);
    StoredValues values = DefaultStoredValues();
    std::vector<ParameterChange> changes = ChangesFor(variant, values);
    changes.push_back({0, static_cast<clap_id>(variant.controls.size()), 1.0});  // Sync
    ClapInstance instance(module, kSampleRate, kMaxBlock);
    const Channels synced = instance.Process(input, 512, changes, 120.0);
    for (const uint8_t row : variant.controls)
        if (kParameterTable[row].info->kind == TREMOLO_KIND_FREQUENCY) values[row] = 200;
    const Channels expected = Kernel(input, values);
    for (std::size_t c = 0; c < input.size(); ++c)
        for (std::size_t i = 0; i < input[c].size(); ++i) ASSERT_NEAR(synced[c][i], expected[c][i], 1e-5) << i;
}

}  // namespace

namespace {

// The window's outputs after the last block of a second: where the
// oscillators stand, and the song's position there, at the end of the
// block as the LV2 plug-ins give it.
TEST_P(ClapPlugin, PublishesWhereTheOscillatorsAndTheSongStand) {
    struct Case {
        const char* name;
        std::optional<double> bpm;
        double beats;
    };
    for (const Case& test : {Case{"no transport", std::nullopt, kNoSongPosition}, Case{"at 120 BPM", 120.0, 2.0}}) {
        SCOPED_TRACE(test.name);
        ClapInstance instance(module, kSampleRate, kMaxBlock);
        instance.Process(Noise(GetParam(), 48000), 512, {}, test.bpm);
        EXPECT_NEAR(instance.ParameterValue(DawOutputIndex(variant, DawOutput::Seconds)), 1.0, 1e-6);
        EXPECT_NEAR(instance.ParameterValue(DawOutputIndex(variant, DawOutput::Beats)), test.beats, 1e-5);
    }
}

}  // namespace
