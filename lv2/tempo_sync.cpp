/*
 * Works out how many beats a note value lasts in a metre, and from that an oscillator's rate.
 */
#include "lv2/tempo_sync.h"

#include <algorithm>
#include <cmath>

std::optional<uint32_t> NoteValueNamed(std::string_view name) {
    for (uint32_t i = 0; i < kNoteValueCount; ++i)
        if (name == kNoteValues[i].shortName) return i;
    return std::nullopt;
}

bool Usable(const Tempo& tempo) {
    const auto positive = [](double value) { return std::isfinite(value) && value > 0.0; };
    return positive(tempo.beatsPerMinute) && positive(tempo.beatsPerBar) && positive(tempo.beatUnit);
}

double BeatsPerCycle(uint32_t note, const Tempo& tempo) {
    // An index past the table counts as its last entry, 1/32.
    const NoteValue& value = kNoteValues[std::min(note, kNoteValueCount - 1)];
    // In 6/8 a bar lasts 6 beats and a dotted quarter 3/8 * 8 = 3.
    return value.bars * tempo.beatsPerBar + value.wholeNotes * tempo.beatUnit;
}

// At 120 beats a minute a quarter in 4/4 gives 120 / 60 / 1 = 2 Hz.
double SyncedRate(uint32_t note, const Tempo& tempo) {
    return std::clamp(tempo.beatsPerMinute / 60.0 / BeatsPerCycle(note, tempo), kSlowestSyncedRate,
                      kFastestSyncedRate);
}

double BeatsAt(double bar, double barBeat, const Tempo& tempo) { return bar * tempo.beatsPerBar + barBeat; }
