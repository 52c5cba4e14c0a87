// Tempo sync, the stereo phase offset and jumps of the timeline, through
// the plug-in with a host of our own that sends its transport as hosts do,
// a time:Position at every run: in sync each oscillator's phase comes from
// the bar and beat, so a bar begins at the same phase however the song got
// there, at any tempo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "lv2/tempo_sync.h"
#include "tests/host/host_runner.h"
#include "tests/lv2/module_host.h"
#include "tests/lv2/running_reference.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.141592653589793;
constexpr uint32_t kOneBar = 2, kEighth = 10, kQuarter = 7;
static_assert(kNoteValues[kOneBar].bars == 1 && kNoteValues[kEighth].wholeNotes == 1.0 / 8);
// Full modulation and no dry share: on a constant input of 1 the output is
// the oscillator's gain.
constexpr StoredPreset kGainOnly{0, 100, 100, 900, 900, 0, 0, 1, 0};

// From output frame `from` on, the transport stands at or rolls from a
// timeline frame and a position in beats, at a tempo in 4/4.
struct Segment {
    std::size_t from;
    int64_t frame;
    double beats;
    double bpm;
    float speed = 1.0f;
};

// The host: a position at the start of every run.
Lv2Instance::RunHook Transport(std::vector<Segment> song) {
    return [song](Lv2Instance& host, std::size_t n) {
        const Segment* now = &song.front();
        for (const Segment& segment : song)
            if (segment.from <= n) now = &segment;
        const double elapsed = static_cast<double>(n - now->from) * now->speed;
        const double beats = now->beats + elapsed * now->bpm / 60.0 / kRate;
        const double bar = std::floor(beats / 4.0);
        host.QueuePosition(now->frame + static_cast<int64_t>(elapsed), now->speed,
                           {static_cast<int64_t>(bar), static_cast<float>(beats - 4.0 * bar),
                            static_cast<float>(now->bpm)});
    };
}

std::vector<float> Channel(const std::vector<float>& interleaved, std::size_t channel) {
    std::vector<float> samples;
    for (std::size_t i = channel; i < interleaved.size(); i += 2) samples.push_back(interleaved[i]);
    return samples;
}

std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

double Gain(double turns) { return (std::cos(2.0 * kPi * turns) + 1.0) * 0.5; }

void SetSync(Lv2Instance& instance, uint32_t left, uint32_t right, float phase = 0.0f) {
    instance.SetControl("Sync", 1.0f);
    instance.SetControl("NoteL", static_cast<float>(left));
    instance.SetControl("NoteR", static_cast<float>(right));
    instance.SetControl("Phase", phase);
}

// Every bar line of each rolling segment, a jump and two tempo changes
// included: the left oscillator (one cycle a bar) and the right (an eighth)
// both begin their cycle there.
TEST(Lv2TempoSync, EveryBarBeginsAtTheSamePhase) {
    const Lv2Module module;
    for (const double bpm : {90.0, 120.0, 173.0}) {
        SCOPED_TRACE(testing::Message() << bpm << " BPM");
        const std::vector<Segment> song = {
            {0, 777777, 13.37, bpm},
            {512 * 400, 3000000, 41.9, bpm * 1.25},  // a jump while rolling, at another tempo
            {512 * 800, 3000000 + 512 * 400, 41.9 + 512 * 400 * bpm * 1.25 / 60.0 / kRate, bpm * 0.8},
        };
        Lv2Instance instance(module, kPluginVariants[1], kRate, true);
        SetControls(instance, kGainOnly, kPluginVariants[1]);
        SetSync(instance, kOneBar, kEighth);
        const std::size_t frames = 512 * 1200;
        const std::vector<float> output =
            instance.Process(Constant(2, kRate, frames, 1.0f), std::vector<uint32_t>{512}, kSeparateBuffers, Transport(song));
        const std::vector<float> left = Channel(output, 0), right = Channel(output, 1);
        for (std::size_t s = 0; s < song.size(); ++s) {
            int barLines = 0;
            const Segment& segment = song[s];
            const std::size_t end = s + 1 < song.size() ? song[s + 1].from : frames;
            const double framesPerBeat = 60.0 * kRate / segment.bpm;
            for (double bar = std::ceil(segment.beats / 4.0);; ++bar) {
                const double at = static_cast<double>(segment.from) + (4.0 * bar - segment.beats) * framesPerBeat;
                const auto n = static_cast<std::size_t>(std::lround(at));
                if (n >= end) break;
                if (n < segment.from + 500) continue;  // the cross-fade from before the jump
                SCOPED_TRACE(testing::Message() << "bar " << bar << " at frame " << n);
                const double offBy = (static_cast<double>(n) - at) / framesPerBeat;  // in beats
                EXPECT_NEAR(left[n], Gain(offBy / 4.0), 1e-4);
                EXPECT_NEAR(right[n], Gain(offBy / 0.5), 1e-4);
                ++barLines;
            }
            EXPECT_GE(barLines, 1) << "segment " << s;
        }
    }
}

// The same bars render the same samples, whatever played before and at any
// run length: once straight from their start, once after other bars and a
// stop.
TEST(Lv2TempoSync, TheSameBarsRenderTheSame) {
    const Lv2Module module;
    for (const double bpm : {90.0, 120.0, 173.0}) {
        SCOPED_TRACE(testing::Message() << bpm << " BPM");
        constexpr std::size_t kRange = 512 * 60, kBefore = 300 * 150;
        const Sound range = Noise(2, kRate, kRange, 0.9f);
        Sound longer = Noise(2, kRate, kBefore, 0.5f);
        longer.samples.insert(longer.samples.end(), range.samples.begin(), range.samples.end());
        const auto render = [&](const Sound& input, uint32_t run, std::vector<Segment> song) {
            Lv2Instance instance(module, kPluginVariants[1], kRate, true);
            SetControls(instance, kGainOnly, kPluginVariants[1]);
            SetSync(instance, kQuarter, kEighth + 1, 45.0f);
            return instance.Process(input, std::vector<uint32_t>{run}, kSeparateBuffers, Transport(song));
        };
        const std::vector<float> direct = render(range, 512, {{0, 1234567, 32.0, bpm}});
        const std::vector<float> later = render(longer, 300,
                                                {{0, 99, 5.5, bpm},
                                                 {300 * 100, 99 + 300 * 100, 5.5 + 300 * 100 * bpm / 60 / kRate, bpm, 0.0f},
                                                 {kBefore, 1234567, 32.0, bpm}});
        EXPECT_TRUE(SameSamples({later.begin() + 2 * kBefore, later.end()}, direct));
    }
}

// At a steady tempo from the first bar, a synced oscillator is the kernel's
// at the rate the tempo gives, bit for bit, as the reference host makes it;
// when the transport stops, the last tempo holds. Without a tempo from the
// host, the rates are free.
TEST(Lv2TempoSync, FromTheFirstBarIsTheKernelAtTheTempo) {
    const Lv2Module module;
    const Sound input = Noise(2, kRate, 512 * 100, 0.9f);
    const StoredPreset preset{30, 80, 60, 450, 1200, 0, 1, 0, 0};
    for (const double bpm : {90.0, 120.0, 173.0}) {
        SCOPED_TRACE(testing::Message() << bpm << " BPM");
        const std::vector<Segment> song = {{0, 0, 0.0, bpm}, {512 * 50, 512 * 50, 512 * 50 * bpm / 60 / kRate, bpm, 0.0f}};
        Lv2Instance instance(module, kPluginVariants[1], kRate, true);
        SetControls(instance, preset, kPluginVariants[1]);
        SetSync(instance, kQuarter, kEighth);
        const std::vector<float> output =
            instance.Process(input, std::vector<uint32_t>{512}, kSeparateBuffers, Transport(song));
        std::array<ChannelSettings, 2> channels = ChannelsOf(preset);
        const Tempo tempo{bpm, 4, 4};
        channels[0].frequency = SyncedRate(kQuarter, tempo);
        channels[1].frequency = SyncedRate(kEighth, tempo);
        std::vector<float> expected(input.samples.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = ReferenceTremolo(input.samples[i], static_cast<uint32_t>(i / 2), kRate, channels[i % 2]);
        EXPECT_TRUE(SameSamples(output, expected));
    }
    Lv2Instance untimed(module, kPluginVariants[1], kRate, true);
    SetControls(untimed, preset, kPluginVariants[1]);
    SetSync(untimed, kQuarter, kEighth);
    EXPECT_TRUE(SameSamples(untimed.Process(input, std::vector<uint32_t>{512}), RunningTremolo(input, preset)));
}

// The right oscillator runs ahead of the left by the angle, free and synced.
TEST(Lv2StereoPhase, PutsTheRightChannelAhead) {
    const Lv2Module module;
    const std::size_t frames = 512 * 40;
    for (const bool synced : {false, true}) {
        for (const float degrees : {90.0f, 180.0f, 300.0f}) {
            SCOPED_TRACE(testing::Message() << (synced ? "synced, " : "free, ") << degrees << " degrees");
            Lv2Instance instance(module, kPluginVariants[1], kRate, true);
            SetControls(instance, kGainOnly, kPluginVariants[1]);
            if (synced) SetSync(instance, kQuarter, kQuarter, degrees);
            else instance.SetControl("Phase", degrees);
            const std::vector<float> output = instance.Process(Constant(2, kRate, frames, 1.0f), std::vector<uint32_t>{512},
                                                               kSeparateBuffers, Transport({{0, 5000, 0.0, 120.0}}));
            const double cyclesPerFrame = synced ? 2.0 / kRate : 9.0 / kRate;
            const double start = synced ? 0.0 : 5000 * cyclesPerFrame;
            for (std::size_t n = 0; n < frames; n += 97) {
                const double turns = start + static_cast<double>(n) * cyclesPerFrame;
                EXPECT_NEAR(output[2 * n], Gain(turns), 1e-5) << n;
                EXPECT_NEAR(output[2 * n + 1], Gain(turns + degrees / 360.0), 2e-3) << n;
            }
        }
    }
}

// With the channels linked, the right takes the left's note value too.
TEST(Lv2TempoSync, LinkedChannelsShareTheLeftNoteValue) {
    const Lv2Module module;
    const Sound input = Constant(2, kRate, 512 * 20, 0.7f);
    StoredPreset linked = kGainOnly;
    linked.lockCh = 1;
    Lv2Instance instance(module, kPluginVariants[1], kRate, true);
    SetControls(instance, linked, kPluginVariants[1]);
    SetSync(instance, kQuarter, kEighth);
    const std::vector<float> output =
        instance.Process(input, std::vector<uint32_t>{512}, kSeparateBuffers, Transport({{0, 0, 0.0, 120.0}}));
    EXPECT_TRUE(SameSamples(Channel(output, 1), Channel(output, 0)));
}

// A new note value, phase offset or sync switch while the audio plays moves
// an oscillator to another phase: it cross-fades there, without a step.
TEST(Lv2TempoSync, ChangesOfTheOscillatorsDoNotClick) {
    const Lv2Module module;
    struct OscillatorChange {
        const char* symbol;
        float before, after;
    };
    const OscillatorChange changes[] = {
        {"NoteL", kQuarter, kEighth + 1}, {"NoteR", kQuarter, kOneBar}, {"Phase", 0.0f, 180.0f}, {"Sync", 0.0f, 1.0f}};
    constexpr std::size_t kFrames = 512 * 32, kChangeAt = 512 * 16;
    const Sound input = Constant(2, kRate, kFrames, 0.5f);
    for (const OscillatorChange& c : changes) {
        SCOPED_TRACE(c.symbol);
        const auto render = [&](float after) {
            Lv2Instance instance(module, kPluginVariants[1], kRate, true);
            SetControls(instance, kDefaultPreset, kPluginVariants[1]);
            SetSync(instance, kQuarter, kQuarter);
            instance.SetControl(c.symbol, c.before);
            const Lv2Instance::RunHook transport = Transport({{0, 4321, 2.75, 131.0}});
            return instance.Process(input, std::vector<uint32_t>{512}, kSeparateBuffers,
                                    [&](Lv2Instance& host, std::size_t n) {
                                        transport(host, n);
                                        if (n == kChangeAt) host.SetControl(c.symbol, after);
                                    });
        };
        const std::vector<float> changed = render(c.after), unchanged = render(c.before);
        EXPECT_LE(LargestStep(changed, 2), 0.01f);
        EXPECT_FALSE(std::equal(changed.begin() + 2 * kChangeAt + 1000, changed.end(),
                                unchanged.begin() + 2 * kChangeAt + 1000));
    }
}

// A loop or a locate while audio passes cross-fades to the oscillator at the
// new place, and after the fade the output is the kernel's there again.
TEST(Lv2Relocation, CrossFadesWhileRollingAndIsExactAfter) {
    const Lv2Module module;
    constexpr std::size_t kJumpAt = 512 * 16, kFrames = 512 * 32;
    constexpr int64_t kLoopStart = 60 * kRate + 12345;
    for (const bool synced : {false, true}) {
        SCOPED_TRACE(synced ? "synced" : "free");
        const Sound input = Constant(2, kRate, kFrames, 0.5f);
        Lv2Instance instance(module, kPluginVariants[1], kRate, true);
        SetControls(instance, kDefaultPreset, kPluginVariants[1]);
        if (synced) SetSync(instance, kEighth, kQuarter);
        const std::vector<float> output = instance.Process(
            input, std::vector<uint32_t>{512}, kSeparateBuffers,
            Transport({{0, 7777, 3.3, 120.0}, {kJumpAt, kLoopStart, 10.6, 120.0}}));
        EXPECT_LE(LargestStep(output, 2), 0.01f);
        if (synced) continue;
        const std::vector<float> kernel = RunningTremolo(input, kDefaultPreset, kLoopStart - kJumpAt);
        const auto settled = static_cast<std::ptrdiff_t>(2 * (kJumpAt + 512));
        EXPECT_TRUE(SameSamples({output.begin() + settled, output.end()}, {kernel.begin() + settled, kernel.end()}));
    }
}

// tremolo-host process --bpm gives the plug-in's output at that tempo from
// the first bar, for any note values; with the channels linked, the right
// takes the left's.
TEST(Lv2TempoSync, TheReferenceHostAtTheSameTempoGivesTheSameSamples) {
    const Lv2Module module;
    const ScratchFolder folder;
    const Sound input = Noise(2, kRate, 6 * 4096, 0.9f);
    WriteSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    struct HostCase {
        double bpm;
        const char* notes;
        uint32_t left, right;
        int32_t linked;
    };
    const HostCase cases[] = {
        {90, "1/4", kQuarter, kQuarter, 0}, {120, "1bar,1/8", kOneBar, kEighth, 0},
        {173, "1/8d,1/16t", 9, 14, 0},      {173, "1/2t,1/32", 5, 15, 1},
    };
    for (const HostCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpm << " BPM, " << c.notes << (c.linked ? ", linked" : ""));
        const HostRun host = RunHost({"process", folder / "in.wav", folder / "host.wav", "--bpm", Number(c.bpm),
                                      "--note", c.notes, "--set", "LockCh=" + std::to_string(c.linked)});
        ASSERT_EQ(host.exitCode, 0) << host.err;
        Lv2Instance instance(module, kPluginVariants[1], kRate, true);
        instance.SetControl("LockCh", static_cast<float>(c.linked));
        SetSync(instance, c.left, c.right);
        const std::vector<float> output = instance.Process(input, std::vector<uint32_t>{1000}, kSeparateBuffers,
                                                           Transport({{0, 0, 0.0, c.bpm}}));
        EXPECT_TRUE(SameSamples(output, ReadSound(folder / "host.wav").sound.samples));
    }
}

}  // namespace
