// Rates tied to the host's tempo: note values, and the song's position in
// beats, from which a synced oscillator takes its phase. Plain C++, for any
// plug-in format and for the reference host.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// One cycle of a synced oscillator lasts `bars` bars plus `wholeNotes` whole
// notes (a dotted quarter is 3/8, a quarter triplet 1/6).
struct NoteValue {
    const char* label;      // as a menu shows it
    const char* shortName;  // as a command line takes it
    double bars;
    double wholeNotes;
};

// In the order a menu lists them, longest first. Stored by index: append,
// never reorder.
inline constexpr NoteValue kNoteValues[] = {
    {"4 bars", "4bars", 4, 0},
    {"2 bars", "2bars", 2, 0},
    {"1 bar", "1bar", 1, 0},
    {"1/2 dotted", "1/2d", 0, 3.0 / 4},
    {"1/2", "1/2", 0, 1.0 / 2},
    {"1/2 triplet", "1/2t", 0, 1.0 / 3},
    {"1/4 dotted", "1/4d", 0, 3.0 / 8},
    {"1/4", "1/4", 0, 1.0 / 4},
    {"1/4 triplet", "1/4t", 0, 1.0 / 6},
    {"1/8 dotted", "1/8d", 0, 3.0 / 16},
    {"1/8", "1/8", 0, 1.0 / 8},
    {"1/8 triplet", "1/8t", 0, 1.0 / 12},
    {"1/16 dotted", "1/16d", 0, 3.0 / 32},
    {"1/16", "1/16", 0, 1.0 / 16},
    {"1/16 triplet", "1/16t", 0, 1.0 / 24},
    {"1/32", "1/32", 0, 1.0 / 32},
};
inline constexpr uint32_t kNoteValueCount = static_cast<uint32_t>(std::size(kNoteValues));
inline constexpr uint32_t kQuarterNote = 7;
static_assert(kNoteValues[kQuarterNote].wholeNotes == 0.25 && kNoteValues[kQuarterNote].bars == 0);

// The index of the note value a short name gives ("1/8d"), if any.
std::optional<uint32_t> NoteValueNamed(std::string_view name);

// The host's tempo and metre.
struct Tempo {
    double beatsPerMinute = 120;
    double beatsPerBar = 4;
    double beatUnit = 4;  // a beat is a 1/beatUnit note
};

// True for a tempo a rate can be made of: every field finite and positive.
bool Usable(const Tempo& tempo);

// How many beats one cycle of the note lasts.
double BeatsPerCycle(uint32_t note, const Tempo& tempo);

// Cycles per second: the beats per second over the note's beats, kept
// between the bounds below whatever tempo a host claims.
inline constexpr double kSlowestSyncedRate = 1e-3, kFastestSyncedRate = 1e3;
double SyncedRate(uint32_t note, const Tempo& tempo);

// The song's position in beats from its first bar's start.
double BeatsAt(double bar, double barBeat, const Tempo& tempo);
