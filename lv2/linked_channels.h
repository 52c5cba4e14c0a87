// How the processor's two channels relate: "Link channels", which the
// library leaves to its settings window but the processor's sound follows
// (the right channel takes the left's volume, rate and note value), and the
// stereo phase, by which the right oscillator runs ahead of the left. Plain
// C++ in one header, for the processor, the window's picture and the
// reference host's --bpm.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "lv2/tempo_sync.h"
#include "plugin/effect_settings.h"

inline bool ChannelsLinked(const EffectSettings& record) { return record.LockCh != 0; }

// The note value (an index into kNoteValues) that channel `channel` follows.
inline uint32_t NoteOfChannel(const std::array<uint32_t, 2>& notes, const EffectSettings& record, uint32_t channel) {
    return notes[ChannelsLinked(record) ? 0 : channel];
}

// The record as the sound takes it: under the lock the right channel has
// the left's volume and rate.
inline EffectSettings WithChannelsLinked(const EffectSettings& record) {
    EffectSettings sound = record;
    if (ChannelsLinked(record)) {
        sound.VolR = sound.VolL;
        sound.RFrec = sound.LFrec;
    }
    return sound;
}

// Each channel's rate tied to the tempo: one cycle per its note value.
inline void SyncRates(EffectSettings& record, const std::array<uint32_t, 2>& notes, const Tempo& tempo) {
    record.LFrec = SyncedRate(NoteOfChannel(notes, record, 0), tempo);
    record.RFrec = SyncedRate(NoteOfChannel(notes, record, 1), tempo);
}

// Channel `channel`'s phase in cycles from 0 to 1, given the phase `turns`
// its oscillator would have without the offset.
inline double OffsetTurns(double turns, double phaseDegrees, uint32_t channel) {
    const double shifted = turns + (channel == 1 ? phaseDegrees / 360.0 : 0.0);
    return shifted - std::floor(shifted);
}
