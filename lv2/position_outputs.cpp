#include "lv2/position_outputs.h"

#include <algorithm>
#include <optional>

#include "lv2/tremolo_processor.h"

float PositionOutputValue(const TremoloProcessor& processor, DawOutput output) {
    if (output == DawOutput::Seconds)
        return static_cast<float>(processor.Position() / static_cast<double>(processor.SampleRate()));
    const std::optional<double> beats = processor.SongBeats();
    return beats ? static_cast<float>(std::max(0.0, *beats)) : kNoSongPosition;
}
