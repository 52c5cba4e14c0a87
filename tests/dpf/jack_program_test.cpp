// The JACK program on a private dummy JACK server: a client of ours feeds it
// a constant level and records what comes back, which must swing as the
// first bundled program makes it, the one the program starts with.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dpf/bundled_programs.h"
#include "tests/lv2/jack_session.h"

namespace {

constexpr float kLevel = 0.5f;

// Our client: one output that feeds the program, one input that records.
struct Recorder {
    jack_port_t* source = nullptr;
    jack_port_t* sink = nullptr;
    std::vector<float> recorded = std::vector<float>(48000);
    std::atomic<std::size_t> frames{0};
};

int Cycle(jack_nframes_t frames, void* data) {
    auto& recorder = *static_cast<Recorder*>(data);
    auto* out = static_cast<float*>(jack_port_get_buffer(recorder.source, frames));
    std::fill(out, out + frames, kLevel);
    const auto* in = static_cast<const float*>(jack_port_get_buffer(recorder.sink, frames));
    const std::size_t at = recorder.frames.load();
    const std::size_t count = std::min<std::size_t>(frames, recorder.recorded.size() - at);
    std::copy(in, in + count, recorder.recorded.begin() + static_cast<std::ptrdiff_t>(at));
    recorder.frames.store(at + count);
    return 0;
}

TEST(JackProgram, PassesAudioThroughTheEffect) {
    if (access(TREMOLO_JACKD, X_OK) != 0) GTEST_SKIP() << "no jackd at " TREMOLO_JACKD;
    const std::filesystem::path folder = TREMOLO_JACK_ARTIFACTS;
    std::filesystem::create_directories(folder);
    const JackServer server(TREMOLO_JACKD, folder);
    ASSERT_TRUE(server.Ready()) << server.Log();
    const BackgroundProgram program(TREMOLO_JACK_PROGRAM, {},
                                    {"JACK_DEFAULT_SERVER=" + server.Name(), "JACK_NO_START_SERVER=1"},
                                    folder / "program.log", false);
    jack_client_t* client = OpenClient("recorder", server.Name());
    ASSERT_NE(client, nullptr);

    Recorder recorder;
    recorder.source = jack_port_register(client, "source", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    recorder.sink = jack_port_register(client, "sink", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    ASSERT_NE(recorder.source, nullptr);
    ASSERT_NE(recorder.sink, nullptr);
    jack_set_process_callback(client, Cycle, &recorder);
    ASSERT_EQ(jack_activate(client), 0);
    EXPECT_TRUE(WaitFor([&] {
        return Connected(client, jack_port_name(recorder.source), "Tremolo Mono:in") &&
               Connected(client, "Tremolo Mono:out", jack_port_name(recorder.sink));
    })) << program.Log();
    WaitFor([&] { return recorder.frames.load() == recorder.recorded.size(); });
    jack_deactivate(client);
    jack_client_close(client);
    ASSERT_EQ(recorder.frames.load(), recorder.recorded.size());

    // The dry share and the volume of the oscillator's output, which swings
    // between them many times in the last half second, long after the
    // connections are made.
    const StoredValues& first = ProgramAt(kPluginVariants[0], 0).values;
    const auto share = [&first](const char16_t* key) {
        for (std::size_t row = 0; row < kParameterCount; ++row)
            if (std::u16string_view(kParameterTable[row].key) == key) return first[row] / 100.0f;
        return 0.0f;
    };
    ASSERT_TRUE(share(u"LFrec") >= 2.0f && share(u"DisMain") == 0 && share(u"InvertL") == 0);
    const auto tail = recorder.recorded.begin() + 24000;
    const auto [low, high] = std::minmax_element(tail, recorder.recorded.end());
    EXPECT_NEAR(*low, kLevel * share(u"DryOut"), 0.01f);
    EXPECT_NEAR(*high, kLevel * (share(u"DryOut") + share(u"VolL")), 0.01f);
}

}  // namespace
