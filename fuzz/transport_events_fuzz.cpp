// The LV2 plug-ins' reader of the host's timeline port on any sequence: it
// reads no byte past the sequence's size (the buffer ends there, for the
// sanitizer to see), and each event it returns came from its own bytes.
// What the events say then drives a synced processor with a phase offset,
// whose output stays finite on an input of 1 whatever tempo, bar or frame
// they claim.
//
// Input: the sequence's body (unit, pad, then events), its size the input's.
// The URIDs are fixed: 1 atom:Object, 2 atom:Blank, 3 time:Position,
// 4 time:frame, 5 time:speed, 6 atom:Long, 7 atom:Int, 8 atom:Float,
// 9 atom:Double, 10 time:bar, 11 time:barBeat, 12 time:beatsPerBar,
// 13 time:beatUnit, 14 time:beatsPerMinute.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/require.h"
#include "lv2/host_timeline.h"

namespace {

constexpr TimelineUrids kUrids{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX - sizeof(LV2_Atom)) return 0;
    // Exactly as long as the sequence, in 8-byte words as hosts align it.
    const std::unique_ptr<uint64_t[]> words(new uint64_t[(sizeof(LV2_Atom) + size + 7) / 8]);
    auto* bytes = reinterpret_cast<uint8_t*>(words.get());
    const LV2_Atom header{static_cast<uint32_t>(size), 10};
    std::memcpy(bytes, &header, sizeof header);
    if (size > 0) std::memcpy(bytes + sizeof header, data, size);
    const auto& sequence = *reinterpret_cast<const LV2_Atom_Sequence*>(bytes);

    TremoloProcessor processor(2, 48000);
    EffectSettings& record = processor.Record();
    record.DryOut = record.VolL = record.VolR = 1.0;
    record.LFrec = record.RFrec = 9.0;
    processor.Restart();
    processor.ParametersChanged();
    processor.SetOptions({true, {2, 14}, 90.0});
    processor.SetEnabled(true);
    constexpr uint32_t kFrames = 16;
    std::array<float, kFrames> ones{}, left{}, right{};
    ones.fill(1.0f);
    const std::array<const float*, 2> inputs{ones.data(), ones.data()};
    const std::array<float*, 2> outputs{left.data(), right.data()};

    TransportEvents events(sequence, kUrids);
    TimelineFollower follower;
    std::size_t count = 0;
    while (const std::optional<TimedTransportChange> event = events.Next()) {
        // Every event takes its header and an object's body at the least.
        ++count;
        Require(count * (sizeof(LV2_Atom_Event) + sizeof(LV2_Atom_Object_Body)) <= size);
        processor.FollowTimeline(follower.Follow(event->change, processor.Position()));
        processor.Process(inputs.data(), outputs.data(), kFrames);
        for (uint32_t j = 0; j < kFrames; ++j) Require(std::fabs(left[j]) <= 2.0f && std::fabs(right[j]) <= 2.0f);
    }
    Require(!events.Next());
    return 0;
}
