// The rates of the LV2 plug-ins' tempo sync for the library's record. No
// stored form holds them (a preset keeps hundredths: a quarter note at 173
// BPM is 2.8833... Hz), so they go into the record's frequency fields, at
// the places its fixed layout gives, whole fields before the stream opens,
// as the settings window writes them. Apart from the host's other files,
// whose preset code names the stored values itself.
#pragma once

#include <array>
#include <cstdint>

#include "plugin/host_contract.h"

// At `beatsPerMinute` in 4/4 from the first bar, one cycle per note value
// (indices into kNoteValues). With the record's channel link on, the right
// channel takes the left's note value, as the plug-ins' link does.
void SyncRatesToTempo(EffectSettings& record, double beatsPerMinute, const std::array<uint32_t, 2>& notes);
