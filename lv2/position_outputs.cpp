/*
 * Picks one value out of the processor's state for each DawOutput, narrowed to the float a host
 * takes.
 */
#include "lv2/position_outputs.h"

#include <algorithm>
#include <optional>

#include "lv2/tremolo_processor.h"

float PositionOutputValue(const TremoloProcessor& processor, DawOutput output) {
    if (output == DawOutput::Seconds)
        return static_cast<float>(processor.Position() / static_cast<double>(processor.SampleRate()));
    if (output == DawOutput::Beats) {
        const std::optional<double> beats = processor.SongBeats();
        // A position before the song's start shows as 0, so -1 is left to mean that no tempo has
        // come.
        return beats ? static_cast<float>(std::max(0.0, *beats)) : kNoSongPosition;
    }
    const Tempo tempo = processor.HeldTempo().value_or(Tempo{});
    return static_cast<float>(output == DawOutput::BeatsPerBar ? tempo.beatsPerBar : tempo.beatUnit);
}
