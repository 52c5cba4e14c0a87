#include "lv2/host_timeline.h"

#include <lv2/atom/util.h>
#include <lv2/time/time.h>

#include <cstring>

namespace {

const LV2_URID_Map* MapOf(const LV2_Feature* const* features) {
    for (; features != nullptr && *features != nullptr; ++features)
        if (std::strcmp((*features)->URI, LV2_URID__map) == 0)
            return static_cast<const LV2_URID_Map*>((*features)->data);
    return nullptr;
}

std::optional<int64_t> WholeNumberOf(const LV2_Atom* atom, const TimelineUrids& urids) {
    if (atom == nullptr) return std::nullopt;
    if (atom->type == urids.atomLong) return reinterpret_cast<const LV2_Atom_Long*>(atom)->body;
    if (atom->type == urids.atomInt) return reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
    return std::nullopt;
}

std::optional<double> RealNumberOf(const LV2_Atom* atom, const TimelineUrids& urids) {
    if (atom == nullptr) return std::nullopt;
    if (atom->type == urids.atomFloat) return reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
    if (atom->type == urids.atomDouble) return reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
    return std::nullopt;
}

}  // namespace

std::optional<TimelineUrids> MapTimelineUrids(const LV2_Feature* const* features) {
    const LV2_URID_Map* map = MapOf(features);
    if (map == nullptr) return std::nullopt;
    const auto urid = [map](const char* uri) { return map->map(map->handle, uri); };
    return TimelineUrids{urid(LV2_ATOM__Object), urid(LV2_ATOM__Blank),  urid(LV2_TIME__Position),
                         urid(LV2_TIME__frame),  urid(LV2_TIME__speed),  urid(LV2_ATOM__Long),
                         urid(LV2_ATOM__Int),    urid(LV2_ATOM__Float),  urid(LV2_ATOM__Double)};
}

std::optional<TransportChange> TransportChangeOf(const LV2_Atom& atom, const TimelineUrids& urids) {
    if (atom.type != urids.object && atom.type != urids.blank) return std::nullopt;
    const auto& object = reinterpret_cast<const LV2_Atom_Object&>(atom);
    if (object.body.otype != urids.position) return std::nullopt;
    const LV2_Atom* frame = nullptr;
    const LV2_Atom* speed = nullptr;
    lv2_atom_object_get(&object, urids.frame, &frame, urids.speed, &speed, 0);
    return TransportChange{WholeNumberOf(frame, urids), RealNumberOf(speed, urids)};
}

std::optional<uint32_t> TimelineFollower::Follow(const TransportChange& change, uint32_t oscillatorPosition) {
    if (change.speed) speed_ = *change.speed;
    if (!change.frame || speed_ == 0.0) return std::nullopt;
    // Wrapping like the kernel's position.
    const auto frame = static_cast<uint32_t>(*change.frame);
    if (frame == oscillatorPosition) return std::nullopt;
    return frame;
}
