// Calls a careless or hostile host may make, one table: each gets the
// result the host contract documents, nothing crashes, and no byte outside
// the memory the host handed over changes (every buffer and record the
// host owns lies between guard words that are checked after each call).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "plugin/relaxed_field.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_host.h"

namespace {

constexpr uint32_t kGuard = 0xA5C3E1F7u;
constexpr std::size_t kGuardWords = 16;
constexpr uint32_t kRate = 44100;

// Host memory of `bytes` with guard words on both sides.
class Guarded {
public:
    explicit Guarded(std::size_t bytes, uint8_t fill = 0)
        : words_(kGuardWords * 2 + (bytes + 3) / 4, kGuard), bytes_(bytes) {
        std::memset(data(), fill, bytes);
    }
    uint8_t* data() { return reinterpret_cast<uint8_t*>(words_.data() + kGuardWords); }
    std::size_t size() const { return bytes_; }
    bool GuardsIntact() const {
        const std::size_t tail = kGuardWords + (bytes_ + 3) / 4;
        for (std::size_t i = 0; i < kGuardWords; ++i)
            if (words_[i] != kGuard || words_[tail + i] != kGuard) return false;
        // The padding up to the next word belongs to the guard too.
        const auto* bytes = reinterpret_cast<const uint8_t*>(words_.data() + kGuardWords);
        for (std::size_t i = bytes_; i < (bytes_ + 3) / 4 * 4; ++i)
            if (bytes[i] != reinterpret_cast<const uint8_t*>(&kGuard)[i % 4]) return false;
        return true;
    }

private:
    std::vector<uint32_t> words_;
    std::size_t bytes_;
};

// A block of guarded channels, each with room for `frames` floats.
class GuardedBlock {
public:
    GuardedBlock(std::size_t channels, std::size_t frames) {
        for (std::size_t c = 0; c < channels; ++c) channels_.emplace_back(frames * sizeof(float));
        for (Guarded& g : channels_) pointers_.push_back(reinterpret_cast<float*>(g.data()));
        buffer_.Channels.First = pointers_.data();
        buffer_.Channels.Last = pointers_.data() + pointers_.size();
        buffer_.Channels.End = buffer_.Channels.Last;
        buffer_.FrameCount = int32_t(frames);
    }
    StreamBuffer& get() { return buffer_; }
    float* channel(std::size_t c) { return pointers_[c]; }
    bool GuardsIntact() const {
        return std::all_of(channels_.begin(), channels_.end(), [](const Guarded& g) { return g.GuardsIntact(); });
    }

private:
    std::vector<Guarded> channels_;
    std::vector<float*> pointers_;
    StreamBuffer buffer_{};
};

// The host's callback: writes the frames asked for and claims them, or
// claims `claimed` frames instead when that is set; after `fullRequests`
// requests it delivers nothing.
struct Source {
    uint32_t claimed = 0;
    std::size_t fullRequests = SIZE_MAX;
    std::vector<int32_t> asked;
    static uint32_t CallBack(void* context, StreamBuffer* request) {
        auto& source = *static_cast<Source*>(context);
        source.asked.push_back(request->FrameCount);
        if (source.asked.size() > source.fullRequests) return 0;
        const uint32_t wanted = request->FrameCount > 0 ? uint32_t(request->FrameCount) : 0;
        for (float** channel = request->Channels.First; channel != request->Channels.Last; ++channel)
            std::fill(*channel, *channel + wanted, 1.0f);
        return source.claimed != 0 ? source.claimed : wanted;
    }
};

// A record with a stereo stream open and the source attached, a scratch
// folder for preset files, and the host's memory that the calls get.
struct Scene {
    Source source;
    Record record = NewDefaultRecord();
    ScratchFolder folder;
    Guarded memory{64, 0x5A};
    Scene() {
        Plugin().SetStreamCallBack(&Source::CallBack, &source, record.get());
        EXPECT_EQ(Plugin().OpenStream(record.get(), WaveFormat(2, kRate).data()), TREMOLO_STREAM_OPEN);
    }
    // Processes a block whose channels have room for `room` frames.
    uint32_t Process(std::size_t channels, int32_t frames, std::size_t room) {
        GuardedBlock block(channels, room);
        block.get().FrameCount = frames;
        const uint32_t result = Plugin().ProcessStream(&block.get(), record.get());
        EXPECT_TRUE(block.GuardsIntact()) << "written outside the channels";
        EXPECT_EQ(block.get().FramesProduced, result);
        return result;
    }
    // An INI preset of the nine keys, each with `text`; read by Initialize.
    Record PresetWithEveryKey(const std::string& text) {
        std::string file = "[P]\r\n";
        for (const ParameterDescriptor& p : kParameterTable)
            file += std::string(p.key, p.key + std::char_traits<char16_t>::length(p.key)) + "=" + text + "\r\n";
        WriteFileBytes(folder / "p.ini", file);
        const std::u16string name = PluginPath(folder / "p.ini");
        EffectSettings* loaded = nullptr;
        EXPECT_EQ(Plugin().Initialize(AsPluginText(name), AsPluginText(u"P"), nullptr, &loaded), 1);
        return Record(loaded);
    }
};

// The nine values a record holds, as a preset keeps them.
std::vector<uint32_t> StoredOf(const EffectSettings& r) {
    std::vector<uint32_t> stored;
    for (const ParameterDescriptor& p : kParameterTable)
        stored.push_back(p.form == StoredForm::Flag ? uint32_t(r.*p.flagField)
                                                    : uint32_t(std::llround(r.*p.realField * 100.0)));
    return stored;
}

int64_t PlugInInfoOfSize(Scene& s, uint32_t size) {
    std::memcpy(s.memory.data(), &size, sizeof size);
    std::vector<uint8_t> before(s.memory.data(), s.memory.data() + s.memory.size());
    const int64_t result = Plugin().PlugInInfo(reinterpret_cast<PlugInInfoData*>(s.memory.data()));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), s.memory.data())) << "a refused record was written";
    return result;
}

int64_t OpenWithChannels(Scene& s, uint16_t channels, uint32_t rate) {
    const auto format = WaveFormat(channels, rate);
    return Plugin().OpenStream(s.record.get(), format.data());
}

// At a rate of 0 the oscillator has no finite phase; a host's mix must
// still never see a sample that is not a number.
int64_t ProcessAtZeroRate(Scene& s) {
    EXPECT_EQ(OpenWithChannels(s, 2, 0), TREMOLO_STREAM_OPEN);
    GuardedBlock block(2, 512);
    const int64_t result = Plugin().ProcessStream(&block.get(), s.record.get());
    EXPECT_TRUE(block.GuardsIntact());
    for (std::size_t c = 0; c < 2; ++c)
        EXPECT_TRUE(std::all_of(block.channel(c), block.channel(c) + 512, [](float y) { return std::isfinite(y); }));
    return result;
}

int64_t CloseTwice(Scene& s) {
    EXPECT_EQ(Plugin().CloseStream(s.record.get()), 1);
    return Plugin().CloseStream(s.record.get());
}

// A section name no file holds, 100 000 characters long: defaults, also in
// a record that held others.
int64_t LoadWithLongSection(Scene& s) {
    WriteFileBytes(s.folder / "p.ini", "[P]\r\nDryOut=25\r\n");
    const std::u16string name = PluginPath(s.folder / "p.ini");
    const std::u16string section(100000, u'S');
    StoreRelaxed(s.record->VolL, 0.3);
    const int64_t result = Plugin().LoadPreset(AsPluginText(name), AsPluginText(section), nullptr, s.record.get());
    EXPECT_EQ(StoredOf(*s.record), (std::vector<uint32_t>{50, 80, 80, 900, 900, 0, 0, 0, 0}));
    return result;
}

int64_t EveryKeyAt(Scene& s, const std::string& text, uint32_t expected) {
    const Record loaded = s.PresetWithEveryKey(text);
    if (loaded == nullptr) return -1;
    // Hundredths of 2^32 - 1 read back as 42949672.95, which rounds back exactly.
    EXPECT_EQ(StoredOf(*loaded), std::vector<uint32_t>(kParameterCount, expected)) << "for the text " << text;
    return 1;
}

struct HostileCall {
    const char* name;
    int64_t expected;
    std::function<int64_t(Scene&)> call;
};

const HostileCall kHostileCalls[] = {
    {"PlugInInfo of null", 0, [](Scene&) { return Plugin().PlugInInfo(nullptr); }},
    {"PlugInInfo of Size 0", 0, [](Scene& s) { return PlugInInfoOfSize(s, 0); }},
    {"PlugInInfo of Size 2^31", 0, [](Scene& s) { return PlugInInfoOfSize(s, 0x80000000u); }},
    {"CopySettings into null", 0, [](Scene& s) { return Plugin().CopySettings(nullptr, s.record.get()); }},
    {"CopySettings of null", 0,
     [](Scene& s) {
         auto* untouched = reinterpret_cast<EffectSettings*>(s.memory.data());
         EffectSettings* out = untouched;
         const int64_t result = Plugin().CopySettings(&out, nullptr);
         EXPECT_EQ(out, untouched);
         return result;
     }},
    {"Free of null", 0,
     [](Scene&) {
         Plugin().Free(nullptr);
         return int64_t{0};
     }},
    {"Initialize into null", 0, [](Scene&) { return Plugin().Initialize(nullptr, nullptr, nullptr, nullptr); }},
    {"InitializeXml into null", 0, [](Scene&) { return Plugin().InitializeXml(nullptr, nullptr); }},
    {"SetStreamCallBack on null", 0, [](Scene& s) { return Plugin().SetStreamCallBack(&Source::CallBack, &s, nullptr); }},
    {"OpenStream on null", TREMOLO_STREAM_FORMAT_UNSUPPORTED,
     [](Scene&) { return Plugin().OpenStream(nullptr, WaveFormat(2, kRate).data()); }},
    {"OpenStream of a null format", TREMOLO_STREAM_FORMAT_UNSUPPORTED,
     [](Scene& s) { return Plugin().OpenStream(s.record.get(), nullptr); }},
    {"OpenStream of 0 channels", TREMOLO_STREAM_OPEN, [](Scene& s) { return OpenWithChannels(s, 0, kRate); }},
    {"OpenStream of 65535 channels keeps the open stream", TREMOLO_STREAM_FORMAT_UNSUPPORTED,
     [](Scene& s) {
         const StreamBuffer* open = s.record->Stream;
         const int64_t result = OpenWithChannels(s, 65535, 8000);
         EXPECT_TRUE(s.record->Stream == open && s.record->SampleRate == kRate);
         return result;
     }},
    {"ProcessStream at a sample rate of 0", 512, ProcessAtZeroRate},
    {"ProcessStream of a null buffer", 0, [](Scene& s) { return Plugin().ProcessStream(nullptr, s.record.get()); }},
    {"ProcessStream on null", 0,
     [](Scene&) {
         GuardedBlock block(2, 16);
         return Plugin().ProcessStream(&block.get(), nullptr);
     }},
    {"ProcessStream without a stream", 0,
     [](Scene& s) {
         Plugin().CloseStream(s.record.get());
         return s.Process(2, 100, 100);
     }},
    {"ProcessStream without a callback", 0,
     [](Scene& s) {
         Plugin().SetStreamCallBack(nullptr, nullptr, s.record.get());
         return s.Process(2, 100, 100);
     }},
    {"FrameCount 0 asks once for 0", 0,
     [](Scene& s) {
         const int64_t result = s.Process(2, 0, 1);
         EXPECT_EQ(s.source.asked, std::vector<int32_t>{0});
         return result;
     }},
    {"FrameCount -1 asks nothing", 0,
     [](Scene& s) {
         const int64_t result = s.Process(2, -1, 1);
         EXPECT_TRUE(s.source.asked.empty());
         return result;
     }},
    {"FrameCount -2^31 asks nothing", 0, [](Scene& s) { return s.Process(2, INT32_MIN, 1); }},
    {"FrameCount 2^31-1, the source running dry", 3 * 4096,
     [](Scene& s) {
         s.source.fullRequests = 3;  // the host's room ends there
         return s.Process(2, INT32_MAX, 3 * 4096);
     }},
    {"three channels pass through unprocessed", 64,
     [](Scene& s) {
         const uint32_t blocks = s.record->BlockIndex;
         const int64_t result = s.Process(3, 64, 64);
         EXPECT_EQ(s.record->BlockIndex, blocks);
         return result;
     }},
    {"300 channels pass through unprocessed", 5000, [](Scene& s) { return s.Process(300, 5000, 5000); }},
    {"a callback claiming 1000 frames more", 100,
     [](Scene& s) {
         s.source.claimed = 1100;
         return s.Process(2, 100, 100);
     }},
    {"a callback claiming 2^32-1 frames", 4097,
     [](Scene& s) {
         s.source.claimed = 0xFFFFFFFFu;
         return s.Process(2, 4097, 4097);
     }},
    {"CloseStream twice", 1, CloseTwice},
    {"CloseStream on null", 0, [](Scene&) { return Plugin().CloseStream(nullptr); }},
    {"LoadPreset on null", 0,
     [](Scene&) { return Plugin().LoadPreset(nullptr, AsPluginText(u"P"), nullptr, nullptr); }},
    {"LoadPreset of a 100 000-character section", 1, LoadWithLongSection},
    {"SavePreset of null", 0,
     [](Scene& s) {
         const std::u16string name = PluginPath(s.folder / "p.ini");
         return Plugin().SavePreset(AsPluginText(name), AsPluginText(u"P"), nullptr, nullptr);
     }},
    {"SavePresetXml of null", 0, [](Scene&) { return Plugin().SavePresetXml(nullptr, nullptr); }},
    {"a preset with every key at 0", 1, [](Scene& s) { return EveryKeyAt(s, "0", 0); }},
    {"a preset with every key at 4294967295", 1, [](Scene& s) { return EveryKeyAt(s, "4294967295", 0xFFFFFFFFu); }},
    {"a preset with every key at -1", 1, [](Scene& s) { return EveryKeyAt(s, "-1", 0xFFFFFFFFu); }},
    {"a preset with every key not a number", 1, [](Scene& s) { return EveryKeyAt(s, "abc", 0); }},
};

TEST(HostileCalls, EachGetsItsDocumentedResultWithinTheHostsMemory) {
    for (const HostileCall& c : kHostileCalls) {
        SCOPED_TRACE(c.name);
        Scene scene;
        EXPECT_EQ(c.call(scene), c.expected);
        EXPECT_TRUE(scene.memory.GuardsIntact());
    }
}

}  // namespace
