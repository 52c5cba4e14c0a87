#include "host/synced_rates.h"

#include "lv2/tempo_sync.h"
#include "plugin/effect_settings.h"

void SyncRatesToTempo(EffectSettings& record, double beatsPerMinute, const std::array<uint32_t, 2>& notes) {
    const Tempo tempo{beatsPerMinute, 4, 4};
    record.LFrec = SyncedRate(notes[0], tempo);
    record.RFrec = SyncedRate(notes[record.LockCh != 0 ? 0 : 1], tempo);
}
