// One stereo stream processed for a long time through the library's
// exports, in requests of random sizes with callbacks that often run short
// or deliver nothing, while a second thread keeps changing the parameters.
// Every delivered sample must be finite and within what the written
// parameters allow; while the writer is held, every sample must be the
// formula's; the oscillator's block count must advance one per request that
// delivered audio; and the heap must not grow.
//
// TREMOLO_SOAK_SECONDS sets the length in seconds of audio (default 30).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "plugin/relaxed_field.h"
#include "tests/reliability/memory_in_use.h"
#include "tests/reliability/parameter_writer.h"
#include "tests/reliability/window_writer.h"
#include "tests/support/reference_tremolo.h"
#include "tests/support/test_host.h"

namespace {

constexpr uint32_t kSampleRate = 48000;
constexpr int32_t kMaxCallFrames = 20000;
constexpr uint32_t kMaxRequest = 4096;
constexpr double kDefaultAudioSeconds = 30;
// Of every 64 calls, the writer is held for the last 8.
constexpr uint64_t kCallsPerCycle = 64, kHeldCalls = 8;
// Calls before the heap's use is taken as the baseline: enough for every
// lazily made buffer of the library and the test.
constexpr uint64_t kWarmUpCalls = 50;
constexpr std::size_t kAllowedHeapGrowth = 64 * 1024;

double AudioSeconds() {
    const char* text = std::getenv("TREMOLO_SOAK_SECONDS");
    return text != nullptr ? std::strtod(text, nullptr) : kDefaultAudioSeconds;
}

// One request as the callback answered it.
struct Delivery {
    std::size_t offset;  // into the host's buffer
    int32_t asked;
    uint32_t frames;
};

// The host's side: a buffer of the largest call, noise as the raw audio, a
// copy of what was delivered, and answers that are full, short or empty.
class SoakSource {
public:
    explicit SoakSource(uint64_t seed) : random_(seed), buffer_(2, kMaxCallFrames), raw_(2, std::vector<float>(kMaxCallFrames)) {}

    StreamBuffer& Call(int32_t frames) {
        deliveries_.clear();
        buffer_.get().FrameCount = frames;
        buffer_.get().FramesProduced = 0xDEADBEEF;
        return buffer_.get();
    }
    const std::vector<Delivery>& Deliveries() const { return deliveries_; }
    float Raw(std::size_t c, std::size_t frame) const { return raw_[c][frame]; }
    float Out(std::size_t c, std::size_t frame) { return buffer_.channel(c)[frame]; }

    static uint32_t CallBack(void* context, StreamBuffer* request) {
        return static_cast<SoakSource*>(context)->Answer(*request);
    }

private:
    uint32_t Reply(uint32_t wanted) {
        const uint64_t roll = random_() % 16;
        if (roll == 0) return 0;
        if (roll == 1 && wanted > 1) return 1 + uint32_t(random_() % (wanted - 1));
        return wanted;
    }

    uint32_t Answer(StreamBuffer& request) {
        const std::size_t offset = std::size_t(request.Channels.First[0] - buffer_.channel(0).data());
        const uint32_t wanted = request.FrameCount > 0 ? uint32_t(request.FrameCount) : 0;
        const uint32_t frames = Reply(wanted);
        for (std::size_t c = 0; c < 2; ++c)
            for (uint32_t j = 0; j < frames; ++j)
                request.Channels.First[c][j] = raw_[c][offset + j] = noise_(random_);
        deliveries_.push_back({offset, request.FrameCount, frames});
        return frames;
    }

    std::mt19937_64 random_;
    std::uniform_real_distribution<float> noise_{-1.0f, 1.0f};
    HostBuffer buffer_;
    std::vector<std::vector<float>> raw_;
    std::vector<Delivery> deliveries_;
};

struct SoakFigures {
    uint64_t frames = 0, calls = 0, requests = 0, emptyRequests = 0, shortRequests = 0, exactFrames = 0;
};

ChannelSettings SettingsOf(const EffectSettings& r, std::size_t c) {
    return {LoadRelaxed(c == 0 ? r.LFrec : r.RFrec), LoadRelaxed(c == 0 ? r.VolL : r.VolR), LoadRelaxed(r.DryOut),
            LoadRelaxed(r.DisMain) != 0, LoadRelaxed(c == 0 ? r.InvertL : r.InvertR) != 0};
}

class SoakRun {
public:
    SoakRun(EffectSettings& record, SoakSource& source, const WrittenBounds& bounds)
        : record_(record), source_(source), bound_(bounds.maxGain + bounds.maxDryOut) {}

    // One ProcessStream call of `frames`, checked; `held` says the writer
    // stands still, so the formula gives every sample exactly.
    void Check(int32_t frames, bool held) {
        const uint32_t blocksBefore = LoadRelaxed(record_.BlockIndex);
        StreamBuffer& buffer = source_.Call(frames);
        const uint32_t returned = Plugin().ProcessStream(&buffer, &record_);
        const uint32_t delivered = CheckRequests(frames);
        ASSERT_EQ(returned, delivered);
        ASSERT_EQ(buffer.FramesProduced, delivered);
        uint32_t blocks = blocksBefore;
        for (const Delivery& d : source_.Deliveries()) {
            CheckDelivery(d, blocks, held);
            blocks += d.frames != 0;
        }
        ASSERT_EQ(LoadRelaxed(record_.BlockIndex), blocks) << "one block per request that delivered audio";
        figures_.calls++;
        figures_.frames += delivered;
    }

    const SoakFigures& Figures() const { return figures_; }

private:
    // Requests of 4096 frames at consecutive offsets, the rest last, and none
    // after a short one; returns the frames they delivered.
    uint32_t CheckRequests(int32_t frames) {
        uint32_t offset = 0;
        const auto& deliveries = source_.Deliveries();
        for (std::size_t k = 0; k < deliveries.size(); ++k) {
            const Delivery& d = deliveries[k];
            EXPECT_EQ(d.offset, offset);
            EXPECT_EQ(uint32_t(d.asked), std::min<uint32_t>(kMaxRequest, uint32_t(frames) - offset));
            offset += d.frames;
            const bool last = k + 1 == deliveries.size();
            EXPECT_TRUE(last == (d.frames < uint32_t(d.asked) || offset == uint32_t(frames)));
            figures_.requests++;
            figures_.emptyRequests += d.frames == 0;
            figures_.shortRequests += d.frames != 0 && d.frames < uint32_t(d.asked);
        }
        EXPECT_FALSE(deliveries.empty());
        return offset;
    }

    void CheckDelivery(const Delivery& d, uint32_t block, bool held) {
        for (std::size_t c = 0; c < 2; ++c) {
            const ChannelSettings settings = SettingsOf(record_, c);
            for (uint32_t j = 0; j < d.frames; ++j) {
                const float x = source_.Raw(c, d.offset + j), y = source_.Out(c, d.offset + j);
                ASSERT_TRUE(std::isfinite(y));
                ASSERT_LE(std::fabs(y), bound_ * std::fabs(x) * (1 + 1e-6)) << "x " << x << " y " << y;
                if (held) {
                    ASSERT_EQ(y, ReferenceTremolo(x, block * d.frames + j, kSampleRate, settings))
                        << "channel " << c << ", frame " << j << " of a block of " << d.frames;
                }
            }
        }
        if (held) figures_.exactFrames += d.frames;
    }

    EffectSettings& record_;
    SoakSource& source_;
    double bound_;
    SoakFigures figures_;
};

// The writer changes the record's fields directly, or as a user does,
// through a settings window on the record.
using WriterFactory = std::unique_ptr<ParameterWriterKind> (*)(EffectSettings&);

struct WriterCase {
    const char* name;
    WriterFactory make;
};

void PrintTo(const WriterCase& writer, std::ostream* out) { *out << writer.name; }

class Soak : public ::testing::TestWithParam<WriterCase> {};

TEST_P(Soak, StereoStreamUnderParameterWritesStaysBoundedExactAndFlat) {
    const double seconds = AudioSeconds();
    const uint64_t targetFrames = uint64_t(seconds * kSampleRate);
    Record record = NewDefaultRecord();
    SoakSource source(1);
    Plugin().SetStreamCallBack(&SoakSource::CallBack, &source, record.get());
    const auto format = WaveFormat(2, kSampleRate);
    ASSERT_EQ(Plugin().OpenStream(record.get(), format.data()), TREMOLO_STREAM_OPEN);

    ParameterWriterThread writer(GetParam().make(*record), 2);
    SoakRun soak(*record, source, writer.Bounds());
    std::mt19937_64 sizes(3);
    std::size_t baseline = 0, peak = 0;
    while (soak.Figures().frames < targetFrames) {
        const uint64_t call = soak.Figures().calls;
        const bool held = call % kCallsPerCycle >= kCallsPerCycle - kHeldCalls;
        if (call % kCallsPerCycle == kCallsPerCycle - kHeldCalls) writer.Hold();
        soak.Check(int32_t(sizes() % (kMaxCallFrames + 1)), held);
        if (::testing::Test::HasFatalFailure()) return;
        if (held && call % kCallsPerCycle == kCallsPerCycle - 1) writer.Release();
        if (call == kWarmUpCalls) baseline = HeapInUse();
        if (call > kWarmUpCalls) peak = std::max(peak, HeapInUse());
    }
    const SoakFigures& f = soak.Figures();
    std::cout << "soak (" << GetParam().name << " writer): " << double(f.frames) / kSampleRate / 3600 << " h of stereo audio, " << f.calls << " calls, "
              << f.requests << " requests (" << f.shortRequests << " short, " << f.emptyRequests << " empty), "
              << double(f.exactFrames) / kSampleRate / 3600 << " h checked exactly, " << writer.Writes()
              << " parameter writes, heap growth " << (peak > baseline ? peak - baseline : 0) << " bytes\n";
    EXPECT_GT(writer.Writes(), 0u);
    EXPECT_GT(f.exactFrames, 0u);
    if (HeapIsMeasured() && f.calls > kWarmUpCalls) {
        EXPECT_LE(peak - std::min(peak, baseline), kAllowedHeapGrowth);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, Soak,
                         ::testing::Values(WriterCase{"RecordFields",
                                                      [](EffectSettings& r) -> std::unique_ptr<ParameterWriterKind> {
                                                          return std::make_unique<RecordFieldWriter>(r);
                                                      }},
                                           WriterCase{"SettingsWindow",
                                                      [](EffectSettings& r) -> std::unique_ptr<ParameterWriterKind> {
                                                          return std::make_unique<SettingsWindowWriter>(r);
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
