// The LV2 plug-ins' reader of the host's timeline port on any sequence: it
// reads no byte past the sequence's size (the buffer ends there, for the
// sanitizer to see), and each event it returns came from its own bytes.
//
// Input: the sequence's body (unit, pad, then events), its size the input's.
// The URIDs are fixed: 1 atom:Object, 2 atom:Blank, 3 time:Position,
// 4 time:frame, 5 time:speed, 6 atom:Long, 7 atom:Int, 8 atom:Float,
// 9 atom:Double.
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/require.h"
#include "lv2/host_timeline.h"

namespace {

constexpr TimelineUrids kUrids{1, 2, 3, 4, 5, 6, 7, 8, 9};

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

    TransportEvents events(sequence, kUrids);
    TimelineFollower follower;
    std::size_t count = 0;
    while (const std::optional<TimedTransportChange> event = events.Next()) {
        // Every event takes its header and an object's body at the least.
        ++count;
        Require(count * (sizeof(LV2_Atom_Event) + sizeof(LV2_Atom_Object_Body)) <= size);
        (void)follower.Follow(event->change, static_cast<uint32_t>(event->frames));
    }
    Require(!events.Next());
    return 0;
}
