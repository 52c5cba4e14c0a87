// The read-only values from which a plug-in's window draws its picture of
// the effect: where the oscillators stand on the timeline in seconds, the
// song's position in beats once the host has given a tempo (-1 before), and
// the metre those beats count in (4/4 until the host gives one).
// Every format publishes them under these symbols: the DAW plug-ins as
// output parameters, the LV2 plug-ins as output control ports.
#pragma once

#include <cstdint>
#include <iterator>

#include "lv2/tempo_sync.h"

class TremoloProcessor;

enum class DawOutput : uint8_t { Seconds, Beats, BeatsPerBar, BeatUnit };
inline constexpr DawOutput kDawOutputs[] = {DawOutput::Seconds, DawOutput::Beats, DawOutput::BeatsPerBar,
                                            DawOutput::BeatUnit};
inline constexpr uint32_t kDawOutputCount = static_cast<uint32_t>(std::size(kDawOutputs));
// The song's position until the host gives a tempo.
inline constexpr float kNoSongPosition = -1.0f;

struct PositionOutput {
    const char* symbol;
    const char* name;
    const char* unit;
    const char* description;
    float defaultValue, minimum, maximum;
};

// Indexed by DawOutput. The seconds reach as far as the frame counter does
// at the lowest rate the hosts use.
inline constexpr PositionOutput kPositionOutputs[kDawOutputCount] = {
    {"position_seconds", "Position", "s", "Where the oscillators stand on the timeline", 0.0f, 0.0f,
     4294967295.0f / 8000.0f},
    {"position_beats", "Song position", "beats", "The song's position while the host gives one", kNoSongPosition,
     kNoSongPosition, 1e7f},
    {"beats_per_bar", "Beats per bar", "", "The metre's beats in a bar, with the song's position",
     static_cast<float>(Tempo{}.beatsPerBar), 0.0f, 1e3f},
    {"beat_unit", "Beat unit", "", "The note value of the metre's beat: 4 a quarter, 8 an eighth",
     static_cast<float>(Tempo{}.beatUnit), 0.0f, 1e3f},
};

// The value after the processor's last block: its oscillators' place, and
// the song's position that a synced oscillator follows there, which runs on
// between the host's reports as the oscillator does, in the metre of the
// tempo it holds.
float PositionOutputValue(const TremoloProcessor& processor, DawOutput output);
