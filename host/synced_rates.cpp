/*
 * Hands the tempo, as 4/4, and both note values to SyncRates along with the record.
 */
#include "host/synced_rates.h"

#include "lv2/linked_channels.h"
#include "lv2/tempo_sync.h"
#include "plugin/effect_settings.h"

void SyncRatesToTempo(EffectSettings& record, double beatsPerMinute, const std::array<uint32_t, 2>& notes) {
    SyncRates(record, notes, Tempo{beatsPerMinute, 4, 4});
}
