// The host's transport, as time:Position objects on the plug-in's atom input.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <optional>

#include "lv2/tremolo_processor.h"

struct TimelineUrids {
    LV2_URID object, blank, position, frame, speed;
    LV2_URID atomLong, atomInt, atomFloat, atomDouble;
    LV2_URID bar, barBeat, beatsPerBar, beatUnit, beatsPerMinute;
};

// Null when the host offers no urid:map: the timeline is then not followed.
std::optional<TimelineUrids> MapTimelineUrids(const LV2_Feature* const* features);

// What one time:Position says; any of it may be missing.
struct TransportChange {
    std::optional<int64_t> frame;
    std::optional<double> speed;
    std::optional<double> bar, barBeat, beatsPerBar, beatUnit, beatsPerMinute;
};

// Null for any other atom. `atom` must be followed by its atom.size bytes of
// body; nothing inside them is trusted.
std::optional<TransportChange> TransportChangeOf(const LV2_Atom& atom, const TimelineUrids& urids);

struct TimedTransportChange {
    int64_t frames;  // into the run, as the host wrote it
    TransportChange change;
};

// The time:Position events of a sequence, in order. Reads no byte beyond the
// sequence's own size: an event that does not fit ends the sequence, and
// any other event is skipped.
class TransportEvents {
public:
    TransportEvents(const LV2_Atom_Sequence& sequence, const TimelineUrids& urids);
    std::optional<TimedTransportChange> Next();

private:
    const uint8_t* at_;
    const uint8_t* end_;
    const TimelineUrids& urids_;
};

// Decides when the oscillator must jump to the timeline's frame: while the
// transport rolls, whenever the frame the host gives is not the one the
// oscillator has reached. While it stands, the oscillator runs on by itself,
// as it does without such a host, at the last tempo. A jump is heard (it
// cross-fades) when the transport rolled up to it, or stood only where it
// was moved to while rolling.
class TimelineFollower {
public:
    TimelineReport Follow(const TransportChange& change, uint32_t oscillatorPosition);

private:
    double speed_ = 1.0;  // a host that gives a frame without a speed is taken to roll
    bool reported_ = false;           // before a first report, the transport is not known to roll
    bool movedWhileRolling_ = false;  // it stands where it was moved to while rolling
    std::optional<uint32_t> standingAt_;
    // The last usable tempo and metre, for reports that give part of them.
    std::optional<Tempo> tempo_;
};
