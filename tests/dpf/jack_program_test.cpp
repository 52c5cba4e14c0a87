// The JACK program on a private dummy JACK server: a client of ours feeds it
// a constant level and records what comes back, which must swing as the
// first bundled program makes it, the one the program starts with.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dpf/bundled_programs.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr float kLevel = 0.5f;

// A child process, ended by its id when the test ends.
class Child {
public:
    explicit Child(std::vector<std::string> arguments) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    }
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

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

// A client of the named server, once it answers.
jack_client_t* OpenClient(const char* name, std::chrono::milliseconds patience) {
    for (auto waited = 0ms; waited < patience; waited += 100ms) {
        if (jack_client_t* client = jack_client_open(name, JackNoStartServer, nullptr)) return client;
        std::this_thread::sleep_for(100ms);
    }
    return nullptr;
}

// Waits for a port of the program to appear.
bool PortAppears(jack_client_t* client, const std::string& port) {
    for (int tries = 0; tries < 100; ++tries) {
        if (jack_port_by_name(client, port.c_str()) != nullptr) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

TEST(JackProgram, PassesAudioThroughTheEffect) {
    if (access(TREMOLO_JACKD, X_OK) != 0) GTEST_SKIP() << "no jackd at " TREMOLO_JACKD;
    const std::string server = "tremolo-test-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const Child jackd({TREMOLO_JACKD, "-r", "-n", server, "-d", "dummy", "-r", "48000", "-p", "256"});
    ASSERT_TRUE(jackd.Started());
    jack_client_t* client = OpenClient("recorder", 10s);
    if (client == nullptr) GTEST_SKIP() << "the dummy JACK server did not start";
    const Child program({TREMOLO_JACK_PROGRAM});
    ASSERT_TRUE(program.Started());

    Recorder recorder;
    recorder.source = jack_port_register(client, "source", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    recorder.sink = jack_port_register(client, "sink", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    ASSERT_NE(recorder.source, nullptr);
    ASSERT_NE(recorder.sink, nullptr);
    jack_set_process_callback(client, Cycle, &recorder);
    ASSERT_TRUE(PortAppears(client, "Tremolo Mono:out"));
    ASSERT_EQ(jack_activate(client), 0);
    ASSERT_EQ(jack_connect(client, jack_port_name(recorder.source), "Tremolo Mono:in"), 0);
    ASSERT_EQ(jack_connect(client, "Tremolo Mono:out", jack_port_name(recorder.sink)), 0);
    for (int waited = 0; waited < 100 && recorder.frames.load() < recorder.recorded.size(); ++waited)
        std::this_thread::sleep_for(100ms);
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
