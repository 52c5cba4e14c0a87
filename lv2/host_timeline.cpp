/*
 * Turns the host's atom events into transport reports for the oscillator. TransportEvents walks a
 * sequence and hands out the position objects, TransportChangeOf reads the properties of one
 * object, and TimelineFollower compares them with its remembered speed, place and tempo to decide
 * on a jump. The walk over events and the walk over properties share NextRecord, which checks
 * sizes before a record is used. Follow depends on its earlier calls, so changes must reach it in
 * the order they happen.
 */
#include "lv2/host_timeline.h"

#include <lv2/atom/util.h>
#include <lv2/time/time.h>

#include <cstddef>
#include <cstring>

namespace {

const LV2_URID_Map* MapOf(const LV2_Feature* const* features) {
    // The feature list ends with a null pointer, and a null list counts as empty.
    for (; features != nullptr && *features != nullptr; ++features)
        if (std::strcmp((*features)->URI, LV2_URID__map) == 0)
            return static_cast<const LV2_URID_Map*>((*features)->data);
    return nullptr;
}

// The atom's body as a T, when it holds one.
template <typename T>
std::optional<T> BodyOf(const LV2_Atom& atom) {
    // A longer body is accepted and only its first bytes are read. The copy avoids reading a T
    // through a pointer that may not be aligned for it.
    if (atom.size < sizeof(T)) return std::nullopt;
    T body;
    std::memcpy(&body, &atom + 1, sizeof body);
    return body;
}

std::optional<int64_t> WholeNumberOf(const LV2_Atom* atom, const TimelineUrids& urids) {
    if (atom == nullptr) return std::nullopt;
    if (atom->type == urids.atomLong) return BodyOf<int64_t>(*atom);
    if (atom->type == urids.atomInt) return BodyOf<int32_t>(*atom);
    return std::nullopt;
}

std::optional<double> RealNumberOf(const LV2_Atom* atom, const TimelineUrids& urids) {
    if (atom == nullptr) return std::nullopt;
    if (atom->type == urids.atomFloat) return BodyOf<float>(*atom);
    if (atom->type == urids.atomDouble) return BodyOf<double>(*atom);
    return std::nullopt;
}

// Hosts differ in the types they give bars and beats.
std::optional<double> NumberOf(const LV2_Atom* atom, const TimelineUrids& urids) {
    // The two readers accept different atom types, so at most one of them yields a value; an Int
    // of 4 comes out as 4.0.
    if (const std::optional<double> real = RealNumberOf(atom, urids)) return real;
    if (const std::optional<int64_t> whole = WholeNumberOf(atom, urids)) return static_cast<double>(*whole);
    return std::nullopt;
}

// The next atom-like record of `header` bytes plus the size its LV2_Atom at
// `atomOffset` declares, when all of it lies before `end`; `at` then moves
// past it, padded as the atom format pads.
const uint8_t* NextRecord(const uint8_t*& at, const uint8_t* end, std::size_t header, std::size_t atomOffset) {
    if (at >= end) return nullptr;
    const auto left = static_cast<std::size_t>(end - at);
    if (left < header) return nullptr;
    LV2_Atom atom;
    std::memcpy(&atom, at + atomOffset, sizeof atom);
    // Compared by subtraction, since header plus a huge declared size could wrap round. The check
    // above keeps left - header from going below zero.
    if (atom.size > left - header) return nullptr;
    const uint8_t* record = at;
    // A property with a Float value takes 16 + 4 = 20 bytes and is padded to 24. The last record
    // may lack its padding, so the position stops at the end instead of passing it.
    const std::size_t padded = lv2_atom_pad_size(static_cast<uint32_t>(header + atom.size));
    at = padded >= left ? end : at + padded;
    return record;
}

}  // namespace

std::optional<TimelineUrids> MapTimelineUrids(const LV2_Feature* const* features) {
    const LV2_URID_Map* map = MapOf(features);
    if (map == nullptr) return std::nullopt;
    const auto urid = [map](const char* uri) { return map->map(map->handle, uri); };
    return TimelineUrids{urid(LV2_ATOM__Object),      urid(LV2_ATOM__Blank),      urid(LV2_TIME__Position),
                         urid(LV2_TIME__frame),       urid(LV2_TIME__speed),      urid(LV2_ATOM__Long),
                         urid(LV2_ATOM__Int),         urid(LV2_ATOM__Float),      urid(LV2_ATOM__Double),
                         urid(LV2_TIME__bar),         urid(LV2_TIME__barBeat),    urid(LV2_TIME__beatsPerBar),
                         urid(LV2_TIME__beatUnit),    urid(LV2_TIME__beatsPerMinute)};
}

std::optional<TransportChange> TransportChangeOf(const LV2_Atom& atom, const TimelineUrids& urids) {
    if (atom.type != urids.object && atom.type != urids.blank) return std::nullopt;
    const std::optional<LV2_Atom_Object_Body> object = BodyOf<LV2_Atom_Object_Body>(atom);
    // The body opens with an id and the object's type; objects of another type are passed over
    // here.
    if (!object || object->otype != urids.position) return std::nullopt;
    const auto* body = reinterpret_cast<const uint8_t*>(&atom + 1);
    const uint8_t* end = body + atom.size;
    TransportChange change;
    for (const uint8_t* at = body + sizeof(LV2_Atom_Object_Body);;) {
        const uint8_t* property =
            NextRecord(at, end, sizeof(LV2_Atom_Property_Body), offsetof(LV2_Atom_Property_Body, value));
        // An object with no properties, or one cut short, still gives a change holding whatever
        // was read so far.
        if (property == nullptr) return change;
        const auto& value = *reinterpret_cast<const LV2_Atom*>(property + offsetof(LV2_Atom_Property_Body, value));
        uint32_t key;
        std::memcpy(&key, property, sizeof key);
        // A value of an unexpected type leaves its field empty: the frame must be Long or Int, the
        // speed Float or Double. If a key comes twice, the later one counts.
        if (key == urids.frame) change.frame = WholeNumberOf(&value, urids);
        if (key == urids.speed) change.speed = RealNumberOf(&value, urids);
        if (key == urids.bar) change.bar = NumberOf(&value, urids);
        if (key == urids.barBeat) change.barBeat = NumberOf(&value, urids);
        if (key == urids.beatsPerBar) change.beatsPerBar = NumberOf(&value, urids);
        if (key == urids.beatUnit) change.beatUnit = NumberOf(&value, urids);
        if (key == urids.beatsPerMinute) change.beatsPerMinute = NumberOf(&value, urids);
    }
}

// The sequence and the URIDs are kept by address, so both must outlive this object.
TransportEvents::TransportEvents(const LV2_Atom_Sequence& sequence, const TimelineUrids& urids)
    : at_(reinterpret_cast<const uint8_t*>(&sequence.body) + sizeof(LV2_Atom_Sequence_Body)),
      end_(reinterpret_cast<const uint8_t*>(&sequence.body) + sequence.atom.size),
      urids_(urids) {
    // With no room for the sequence's own body header, at_ would start past end_.
    if (sequence.atom.size < sizeof(LV2_Atom_Sequence_Body)) at_ = end_;
}

std::optional<TimedTransportChange> TransportEvents::Next() {
    while (const uint8_t* event = NextRecord(at_, end_, sizeof(LV2_Atom_Event), offsetof(LV2_Atom_Event, body))) {
        const auto& body = *reinterpret_cast<const LV2_Atom*>(event + offsetof(LV2_Atom_Event, body));
        if (const std::optional<TransportChange> change = TransportChangeOf(body, urids_)) {
            int64_t frames;
            // The time stamp is the first field of an event.
            std::memcpy(&frames, event, sizeof frames);
            return TimedTransportChange{frames, *change};
        }
    }
    // After a record that does not fit, further calls find nothing either.
    at_ = end_;
    return std::nullopt;
}

TimelineReport TimelineFollower::Follow(const TransportChange& change, uint32_t oscillatorPosition) {
    TimelineReport report;
    const bool wasRolling = speed_ != 0.0;
    // Taken from the state before this report, since the question is whether sound was rolling up
    // to the jump. It must precede the update of speed_.
    report.audible = wasRolling || movedWhileRolling_;
    if (change.speed) speed_ = *change.speed;
    const bool rolling = speed_ != 0.0;
    // Wrapping like the kernel's position.
    const std::optional<uint32_t> frame = change.frame ? std::optional(static_cast<uint32_t>(*change.frame)) : std::nullopt;
    // With the oscillator at 48000, a rolling report of frame 48000 changes nothing, while one of
    // 96000 asks for a jump there.
    if (frame && rolling && *frame != oscillatorPosition) report.jumpTo = frame;
    // JACK moves a rolling transport (a loop, a locate) by standing it at the
    // new place for a cycle or more while audio passes: the start from there
    // is heard. A stop where it was, or a move while it stands, as before an
    // export, is not.
    if (rolling) {
        movedWhileRolling_ = false;
    } else if (wasRolling) {
        // Without an earlier report, the initial speed of 1 does not prove that the transport
        // rolled, so a first report of standing never counts as a move.
        movedWhileRolling_ = reported_ && frame && *frame != oscillatorPosition;
    } else if (frame && frame != standingAt_) {
        movedWhileRolling_ = false;
    }
    if (!rolling && frame) standingAt_ = frame;
    reported_ = true;
    Tempo tempo = tempo_.value_or(Tempo{});
    if (change.beatsPerBar) tempo.beatsPerBar = *change.beatsPerBar;
    if (change.beatUnit) tempo.beatUnit = *change.beatUnit;
    if (change.beatsPerMinute) tempo.beatsPerMinute = *change.beatsPerMinute;
    // Metre alone, before a tempo has ever been given, is not kept. Afterwards a report with any
    // part missing is filled in from the last usable tempo, and an unusable mix leaves tempo_ as
    // it was.
    if ((change.beatsPerMinute || tempo_) && Usable(tempo)) {
        tempo_ = tempo;
        report.tempo = tempo;
    }
    // Bar and beat count only while rolling and with a usable tempo, since the metre is needed to
    // turn them into beats.
    if (rolling && change.bar && change.barBeat && report.tempo)
        report.beats = BeatsAt(*change.bar, *change.barBeat, tempo);
    return report;
}
