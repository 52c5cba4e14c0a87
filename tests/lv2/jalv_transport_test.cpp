// jalv, an LV2 host nobody here wrote, running the stereo plug-in on a JACK
// transport whose tempo jack_transport gives as the timebase master, on a
// server of the test's own: in sync each bar begins at the same phase at
// every tempo, wherever playback starts; two renders of the same bars are
// the same samples; a loop while audio passes cross-fades without a click.
// The server runs freewheeling, as an export does, so that seconds of
// audio take a fraction of that.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/lv2/jack_session.h"
#include "tests/lv2/oscillator_phase.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr double kRightAhead = 90.0;  // degrees
constexpr char kJalvClient[] = "tremolo_jalv";

bool Present(const char* program) { return program[0] != '\0' && access(program, X_OK) == 0; }

double FramesPerBar(double bpm) { return 4.0 * 60.0 / bpm * kJackRate; }

// Quarter notes on both channels, full modulation and no dry share: on a
// constant input of 1 the output is the oscillator's gain.
const std::vector<std::string> kControls{"Sync=1", "NoteL=7", "NoteR=7", "VolL=1", "VolR=1", "DisMain=1",
                                         "Phase=90"};

double LargestStep(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double largest = 0;
    for (std::size_t n = from + 1; n < std::min(to, samples.size()); ++n)
        largest = std::max(largest, std::fabs(static_cast<double>(samples[n]) - samples[n - 1]));
    return largest;
}

bool Contiguous(const Recording& recording) {
    for (std::size_t i = 1; i < recording.cycles.size(); ++i)
        if (recording.cycles[i].frame != recording.cycles[i - 1].frame + kJackPeriod) return false;
    return !recording.cycles.empty();
}

class JalvOnJackTransport : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!Present(TREMOLO_JACKD) || !Present(TREMOLO_JALV) || !Present(TREMOLO_JACK_TRANSPORT)) return;
        try {
            session_ = std::make_unique<Session>();
        } catch (const std::exception& error) {
            failure_ = error.what();
        }
    }
    static void TearDownTestSuite() { session_.reset(); }

    void SetUp() override {
        ASSERT_EQ(failure_, "");
        if (!session_) GTEST_SKIP() << "jackd, jalv or jack_transport is not installed";
        ASSERT_TRUE(session_->ready) << session_->Logs();
    }

    struct Session {
        Session();
        std::string Logs() const;
        ScratchFolder folder;
        JackServer server{TREMOLO_JACKD, folder.path()};
        std::unique_ptr<BackgroundProgram> master, jalv;
        std::unique_ptr<TransportProbe> probe;
        bool ready = false;
    };

    // From a standing transport at `from`, until `to`; sets the tempo first.
    static Recording Render(double bpm, jack_nframes_t from, jack_nframes_t to,
                            std::optional<TransportProbe::Loop> loop = std::nullopt) {
        session_->master->Send("tempo " + std::to_string(bpm));
        EXPECT_TRUE(session_->probe->StandAt(from, bpm)) << session_->Logs();
        std::optional<Recording> recording = session_->probe->Roll(to, loop);
        EXPECT_TRUE(recording) << session_->Logs();
        return recording.value_or(Recording{});
    }

    static inline std::unique_ptr<Session> session_;
    static inline std::string failure_;
};

JalvOnJackTransport::Session::Session() {
    if (!server.Ready()) return;
    std::vector<std::string> environment{"JACK_DEFAULT_SERVER=" + server.Name(), "JACK_NO_START_SERVER=1", "LV2_PATH=" TREMOLO_LV2_PATH,
                   "ASAN_OPTIONS=detect_leaks=0"};
    const std::string preload = TREMOLO_LV2_TOOL_PRELOAD;
    if (!preload.empty()) environment.push_back("LD_PRELOAD=" + preload);
    master = std::make_unique<BackgroundProgram>(TREMOLO_JACK_TRANSPORT, std::vector<std::string>{}, environment,
                                                 folder / "transport.log");
    master->Send("master");
    std::vector<std::string> arguments{"-x", "-n", kJalvClient};
    for (const std::string& control : kControls) arguments.insert(arguments.end(), {"-c", control});
    arguments.push_back("urn:quorvel:tremolo:stereo");
    jalv = std::make_unique<BackgroundProgram>(TREMOLO_JALV, arguments, environment, folder / "jalv.log");
    probe = std::make_unique<TransportProbe>(server.Name(), 2);
    const std::string client = kJalvClient;
    const auto connected = [&] {
        return probe->ConnectAround({client + ":in_l", client + ":in_r"}, {client + ":out_l", client + ":out_r"});
    };
    ready = WaitFor([&] { return !jalv->Running() || connected(); }) && jalv->Running() && probe->Freewheel(true);
}

std::string JalvOnJackTransport::Session::Logs() const {
    return "jackd: " + server.Log() + "\njalv: " + (jalv ? jalv->Log() : "") +
           "\njack_transport: " + (master ? master->Log() : "");
}

// The phase at a bar line is where a start from the master's position
// puts it: jack_transport counts in ticks of 1/1920 beat, rounded down, so
// a start between two ticks begins behind the song by less than a tick, at
// any tempo; the kernel's whole positions add half a frame at most.
TEST_F(JalvOnJackTransport, BarsBeginAtOnePhaseAtEveryTempo) {
    for (const double bpm : {90.0, 120.0, 173.0}) {
        SCOPED_TRACE(testing::Message() << bpm << " BPM");
        const double bar = FramesPerBar(bpm), beatsPerFrame = bpm / 60.0 / kJackRate;
        // From a standing transport in the first bar, across the bar lines
        // of bars 2 and 3.
        const auto from = static_cast<jack_nframes_t>(0.37 * bar);
        const Recording heard = Render(bpm, from, static_cast<jack_nframes_t>(2.2 * bar));
        ASSERT_TRUE(Contiguous(heard));
        const double behind = heard.firstBeats - from * beatsPerFrame;  // in quarter-note cycles
        EXPECT_LE(behind, 0.0);
        EXPECT_GT(behind, -1.0 / 1920);
        for (const int line : {1, 2}) {
            const double at = line * bar - from;
            const double left = OscillatorPhaseAt(heard.channels[0], at, beatsPerFrame);
            const double right = OscillatorPhaseAt(heard.channels[1], at, beatsPerFrame);
            RecordProperty("phase_at_bar_" + std::to_string(line + 1) + "_" + std::to_string(static_cast<int>(bpm)) +
                               "_bpm",
                           std::to_string(left) + " " + std::to_string(right));
            const double halfFrame = 180.0 * beatsPerFrame + 1e-3;
            EXPECT_NEAR(left, 360.0 * behind, halfFrame);
            EXPECT_NEAR(right, kRightAhead + 360.0 * behind, halfFrame);
        }
    }
}

TEST_F(JalvOnJackTransport, TwoRendersOfTheSameBarsAreTheSameSamples) {
    const double bar = FramesPerBar(120);
    const auto from = static_cast<jack_nframes_t>(0.8 * bar), to = static_cast<jack_nframes_t>(1.6 * bar);
    const Recording first = Render(120, from, to);
    const Recording second = Render(120, from, to);
    ASSERT_TRUE(Contiguous(first));
    ASSERT_EQ(first.cycles.front().frame, second.cycles.front().frame);
    EXPECT_EQ(first.channels, second.channels);
}

// JACK moves the rolling transport by standing it at the loop's start for a
// cycle, audio passing: jalv then reports it stopped there, and rolling from
// there a cycle later. From the end of the fade on, the loop's samples are
// the ones a start from a standing transport gives at those frames.
TEST_F(JalvOnJackTransport, ALoopWhileAudioPassesCrossFadesWithoutAClick) {
    constexpr std::size_t kFade = kJackRate / 200;
    const double bpm = 120, bar = FramesPerBar(bpm);
    const auto start = static_cast<jack_nframes_t>(0.55 * bar);
    const jack_nframes_t end = start + 100 * kJackPeriod;  // 0.53 s on: the gain is far from where it starts
    const Recording looped = Render(bpm, start, end, TransportProbe::Loop{end, start, 2});
    const Recording straight = Render(bpm, start, end + 2 * kJackPeriod);
    ASSERT_TRUE(Contiguous(straight));
    double slope = 0, largest = 0;
    for (const std::vector<float>& channel : straight.channels)
        slope = std::max(slope, LargestStep(channel, 0, channel.size()));
    std::size_t loops = 0;
    for (std::size_t i = 1; i < looped.cycles.size(); ++i) {
        const Recording::Cycle& cycle = looped.cycles[i];
        if (cycle.frame >= looped.cycles[i - 1].frame) continue;
        ++loops;
        // The first cycle at the start stands; the next rolls from there.
        ASSERT_LT(i + 1, looped.cycles.size());
        const Recording::Cycle& rolling = looped.cycles[i + 1];
        EXPECT_EQ(rolling.frame, start);
        for (std::size_t c = 0; c < 2; ++c) {
            const std::vector<float>& heard = looped.channels[c];
            largest = std::max(largest, LargestStep(heard, cycle.at - kJackPeriod, rolling.at + 2 * kFade));
            const auto from = static_cast<std::ptrdiff_t>(rolling.at + kFade), count = std::ptrdiff_t{50 * kJackPeriod};
            const auto same = straight.channels[c].begin() + static_cast<std::ptrdiff_t>(kFade);
            EXPECT_TRUE(std::equal(heard.begin() + from, heard.begin() + from + count, same)) << "channel " << c;
        }
    }
    RecordProperty("largest_step_at_loop", std::to_string(largest));
    RecordProperty("steady_slope", std::to_string(slope));
    EXPECT_EQ(loops, 2u);
    // The old and the new gain are at most 1 apart: over the fade that is a
    // step of 1/240 at most, besides the oscillators' own.
    EXPECT_LT(largest, 2 * slope + 1.0 / kFade);
}

}  // namespace
