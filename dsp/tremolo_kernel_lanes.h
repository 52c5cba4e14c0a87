// The tremolo over vectors of samples, written once for every instruction
// set; each instantiation gives sample for sample the output bits of the
// reference loop in tremolo_kernel.cpp. As in cosine_lanes.h, everything is
// a template on a lane set of internal linkage, and only built-ins are
// called.
#pragma once

#include <cstdint>
#include <utility>

#include "dsp/cosine_vector_lanes.h"
#include "dsp/oscillator.h"
#include "dsp/tremolo_kernel.h"
#include "dsp/tremolo_kernel_fields.h"
#include "dsp/tremolo_kernel_isa.h"

namespace tremolo::dsp::kernel_lanes {

// A relaxed atomic load, as LoadRelaxed makes it: a library template
// instantiated here could be merged with its copies elsewhere and carry
// this file's instruction set to callers on processors without it.
template <class L, class T>
[[gnu::always_inline]] inline T LoadField(const T& field) {
    T value;
    __atomic_load(&field, &value, __ATOMIC_RELAXED);
    return value;
}

template <class L>
[[gnu::always_inline]] inline uint64_t LoadBits(const double& field) {
    return __builtin_bit_cast(uint64_t, LoadField<L>(field));
}

// The phases of one vector after another. Positions are exact in doubles;
// where there is no sample rate the phase is 0 (a quotient by 1 times a
// frequency of 0), whose cosine 1 gives the reference's gain of exactly 1.
// The sample rate is loaded for every vector but converted only when it
// changes, which it seldom does; while it stays, the phases' magnitudes
// never decrease.
template <class L>
class Phases {
public:
    using D = typename L::Doubles;
    Phases(uint32_t firstPosition, double frequency, const EffectSettings& s)
        : position_(L::LaneIndices() + static_cast<double>(firstPosition)), frequency_(D{} + frequency), s_(s) {
        Convert(LoadField<L>(s.SampleRate));
    }

    [[gnu::always_inline]] D operator()() {
        const uint32_t sampleRate = LoadField<L>(s_.SampleRate);
        if (sampleRate != rate_) [[unlikely]] {
            Convert(sampleRate);
            steady_ = false;
        }
        // Doubling is exact, so t * 2 * pi rounds as t * (2 pi) does.
        const D phase = L::Quotient(position_, rateLanes_, reciprocalLanes_) * frequencyLanes_ * (2.0 * kPi);
        position_ += L::kWidth;
        return phase;
    }

    // Whether the sample rate stayed the same since the last call.
    bool TakeSteady() {
        const bool steady = steady_;
        steady_ = true;
        return steady;
    }

private:
    void Convert(uint32_t sampleRate) {
        rate_ = sampleRate;
        rateLanes_ = D{} + (sampleRate == 0 ? 1.0 : static_cast<double>(sampleRate));
        reciprocalLanes_ = 1.0 / rateLanes_;
        frequencyLanes_ = sampleRate == 0 ? D{} : frequency_;
    }

    D position_;
    D frequency_, frequencyLanes_;
    const EffectSettings& s_;
    uint32_t rate_;
    D rateLanes_, reciprocalLanes_;
    bool steady_ = true;
};

// The reference's g < 0 ? -g : g, for g = (cosine + 1) / 2 and not NaN
// (NaNs take the reference code): clearing the sign bit does the same,
// since a sum with 1 is never -0.
template <class L>
[[gnu::always_inline]] inline typename L::Doubles GainOf(typename L::Doubles cosine) {
    return cosine_lanes::Magnitude<L>((cosine + 1.0) * 0.5);
}

// The record's output values as loaded for one vector. They serve the
// vectors after it for as long as the record still holds them, so that
// each vector costs one comparison per field and no branch on the flags.
template <class L>
struct OutputValues {
    using D = typename L::Doubles;
    uint64_t gainBits, dryBits;
    int32_t disMain, negate;
    D gain, dryOut;

    bool DryTerm() const { return !DryMuted(disMain); }
    bool Negate() const { return negate != 0; }
    // False where one is NaN. DryOut counts even where DisMain leaves it
    // unused, which keeps the test simple and is as rare.
    bool Numbers() const {
        constexpr uint64_t kMagnitude = ~(uint64_t{1} << 63), kInfinity = uint64_t{0x7FF} << 52;
        return (gainBits & kMagnitude) <= kInfinity && (dryBits & kMagnitude) <= kInfinity;
    }
};

// Channel kChannel's fields, as offsets known to the compiler.
template <int kChannel>
inline constexpr const ChannelFields& kFieldsOf = kChannelFields[kChannel];

// The values of channel kChannel, with the fields all channels share as
// loaded for them.
template <class L, int kChannel>
[[gnu::always_inline]] inline OutputValues<L> ChannelValues(const EffectSettings& s, uint64_t dryBits,
                                                            int32_t disMain) {
    constexpr const ChannelFields& c = kFieldsOf<kChannel>;
    OutputValues<L> values;
    values.gainBits = LoadBits<L>(s.*c.gain);
    values.dryBits = dryBits;
    values.disMain = disMain;
    values.negate = LoadField<L>(s.*c.negate);
    // Spread as bits: an addition to zero lanes would make +0 of a -0 share.
    values.gain = cosine_lanes::DoublesOf<L>(typename L::Bits{} + values.gainBits);
    values.dryOut = cosine_lanes::DoublesOf<L>(typename L::Bits{} + values.dryBits);
    return values;
}

template <class L, int kChannel>
[[gnu::always_inline]] inline OutputValues<L> LoadOutputValues(const EffectSettings& s) {
    return ChannelValues<L, kChannel>(s, LoadBits<L>(s.DryOut), LoadField<L>(s.DisMain));
}

// The values of channels kChannel..., which one oscillator serves, for one
// vector: the shared fields are read once for all of them.
template <class L, int... kChannel>
[[gnu::always_inline]] inline void LoadGroupValues(const EffectSettings& s,
                                                   OutputValues<L> (&values)[sizeof...(kChannel)]) {
    const uint64_t dryBits = LoadBits<L>(s.DryOut);
    const int32_t disMain = LoadField<L>(s.DisMain);
    int i = 0;
    ((values[i++] = ChannelValues<L, kChannel>(s, dryBits, disMain)), ...);
}

// Whether a double field, loaded again, still has the given bits, which
// the first lane also holds. Where 64-bit whole numbers take two registers
// (i686), the load lands in a vector register, and its bits would reach a
// comparison of whole numbers through the stack, the two 32-bit loads
// waiting on the vector store: the words are compared in the vector
// register instead, where SSE2 has no comparison of 64-bit lanes.
template <class L>
[[gnu::always_inline]] inline bool StillHoldsBits(const double& field, uint64_t bits, typename L::Doubles lanes) {
    if constexpr (sizeof(void*) < sizeof(uint64_t)) {
        using Bits = typename L::Bits;
        typedef uint32_t Words __attribute__((vector_size(sizeof(Bits))));
        const typename L::Doubles loaded{LoadField<L>(field)};
        Bits same = __builtin_bit_cast(Bits, __builtin_bit_cast(Words, loaded) == __builtin_bit_cast(Words, lanes));
        same &= same << 32;  // the low word's answer beside the high word's, in the lane's sign bit
        return (L::SignBits(same) & 1) != 0;
    } else {
        return LoadBits<L>(field) == bits;
    }
}

// Whether the record, loaded again for the next vector, still holds them.
template <class L, int kChannel>
[[gnu::always_inline]] inline bool ChannelStillHeld(const OutputValues<L>& values, const EffectSettings& s) {
    constexpr const ChannelFields& c = kFieldsOf<kChannel>;
    return StillHoldsBits<L>(s.*c.gain, values.gainBits, values.gain) && LoadField<L>(s.*c.negate) == values.negate;
}

// The same for a group: its channels' copies of the shared fields came
// from one read, so the first channel's stand for all.
template <class L, int... kChannel>
[[gnu::always_inline]] inline bool GroupStillHeld(const OutputValues<L> (&values)[sizeof...(kChannel)],
                                                  const EffectSettings& s) {
    const OutputValues<L>& shared = values[0];
    if (!StillHoldsBits<L>(s.DryOut, shared.dryBits, shared.dryOut) || LoadField<L>(s.DisMain) != shared.disMain)
        return false;
    int i = 0;
    return (ChannelStillHeld<L, kChannel>(values[i++], s) && ...);
}

// count samples (a whole vector but at the end of a block) times their
// oscillator's gains g, with the dry share and the negation.
template <class L>
[[gnu::always_inline]] inline void OutputLanes(float* samples, uint32_t count, typename L::Doubles g,
                                               const OutputValues<L>& values, bool dryTerm, bool negate) {
    using D = typename L::Doubles;
    using F = typename L::Floats;
    const bool whole = count == L::kWidth;
    F in{};  // a short vector is padded
    if (whole)
        in = L::LoadFloats(samples);
    else
        __builtin_memcpy(&in, samples, count * sizeof(float));
    const D x = L::ToDoubles(in);
    const D h = g * x;
    const D y = dryTerm ? values.gain * h + values.dryOut * x : values.gain * h;
    F out = L::ToFloats(y);
    if (negate) out = L::ToFloats(L::ToDoubles(out) * -1.0);
    if (whole)
        L::StoreFloats(samples, out);
    else
        __builtin_memcpy(samples, &out, count * sizeof(float));
}

// Whole vectors from `first` of channels kChannel..., for which values
// were loaded, on to the first whose values differ or to `vectors`, where it
// returns. Bit i of kNegate is the negation of the group's channel i.
template <class L, bool kDryTerm, unsigned kNegate, int... kChannel>
[[gnu::noinline]] uint32_t OutputRun(float* const* samples, uint32_t first, uint32_t vectors,
                                     const typename L::Doubles* oscillator, const OutputValues<L>* held,
                                     const EffectSettings& s) {
    constexpr int kCount = sizeof...(kChannel);
    OutputValues<L> values[kCount];  // copies the compiler keeps in registers
#pragma GCC unroll 2
    for (int i = 0; i < kCount; ++i) values[i] = held[i];
    const typename L::Doubles *gains = oscillator + first, *const end = oscillator + vectors;
    if constexpr (kCount == 1) {
        // A plain pointer: an array of one GCC keeps in memory on i686, and
        // stepping it there makes a dependency from each vector to the next.
        float* out = samples[0] + first * L::kWidth;
        do {
            OutputLanes<L>(out, L::kWidth, *gains, values[0], kDryTerm, kNegate != 0);
            out += L::kWidth;
        } while (++gains != end && GroupStillHeld<L, kChannel...>(values, s));
    } else {
        float* out[kCount];
#pragma GCC unroll 2
        for (int i = 0; i < kCount; ++i) out[i] = samples[i] + first * L::kWidth;
        do {
#pragma GCC unroll 2
            for (int i = 0; i < kCount; ++i) {
                OutputLanes<L>(out[i], L::kWidth, *gains, values[i], kDryTerm, (kNegate >> i & 1) != 0);
                out[i] += L::kWidth;
            }
        } while (++gains != end && GroupStillHeld<L, kChannel...>(values, s));
    }
    return static_cast<uint32_t>(gains - oscillator);
}

// OutputRun for each dry term and set of negations, by RunIndex.
template <class L, int... kChannel>
struct OutputRuns {
    using Run = uint32_t (*)(float* const*, uint32_t, uint32_t, const typename L::Doubles*, const OutputValues<L>*,
                             const EffectSettings&);
    static constexpr unsigned kNegations = 1u << sizeof...(kChannel);
    struct Table {
        Run at[2 * kNegations];
    };
    template <unsigned... kIndex>
    static constexpr Table Make(std::integer_sequence<unsigned, kIndex...>) {
        return {{&OutputRun<L, (kIndex >= kNegations), kIndex % kNegations, kChannel...>...}};
    }
    static constexpr Table kTable = Make(std::make_integer_sequence<unsigned, 2 * kNegations>());

    static unsigned RunIndex(const OutputValues<L> (&values)[sizeof...(kChannel)]) {
        unsigned index = values[0].DryTerm() ? kNegations : 0;
        for (unsigned i = 0; i < sizeof...(kChannel); ++i) index |= unsigned{values[i].Negate()} << i;
        return index;
    }
};

// The output of a chunk's whole vectors for channels kChannel.... A vector
// whose values are NaN in any channel is left untouched in all, and its bit
// set in each channel's notNumbers, for the reference code (which gives the
// same bits for the channels whose values are numbers).
template <class L, int... kChannel>
void OutputVectors(float* const* samples, uint32_t vectors, const typename L::Doubles* oscillator,
                   const EffectSettings& s, cosine_lanes::VectorSet* notNumbers) {
    using Runs = OutputRuns<L, kChannel...>;
    constexpr int kCount = sizeof...(kChannel);
    for (uint32_t v = 0; v < vectors;) {
        OutputValues<L> values[kCount];
        LoadGroupValues<L, kChannel...>(s, values);
        bool numbers = true;
        for (const OutputValues<L>& channel : values) numbers &= channel.Numbers();
        if (numbers) [[likely]] {
            v = Runs::kTable.at[Runs::RunIndex(values)](samples, v, vectors, oscillator, values, s);
            continue;
        }
        for (int i = 0; i < kCount; ++i) notNumbers[i] |= cosine_lanes::VectorBit(v);
        ++v;
    }
}

// The oscillator's gains for up to kChunkVectors vectors, each stage
// (phases, their reduction, cosines) over all of them before the next: each
// has short dependency chains, so the processor overlaps many vectors.
// Returns the vectors whose phases are not all finite.
template <class L>
cosine_lanes::VectorSet OscillatorOfChunk(typename L::Doubles* oscillator, uint32_t vectors, uint32_t firstPosition,
                                          double frequency, const EffectSettings& s) {
    using D = typename L::Doubles;
    Phases<L> arguments(firstPosition, frequency, s);
    cosine_lanes::ReducedChunk<L> reduced;
#pragma GCC unroll 4
    for (uint32_t v = 0; v < vectors; ++v) oscillator[v] = arguments();
    // A phase that is not finite has a NaN cosine.
    const cosine_lanes::VectorSet notFinite =
        cosine_lanes::ReduceChunk<L>(oscillator, vectors, arguments.TakeSteady(), reduced);
    cosine_lanes::CosinesOfChunk<L>(oscillator, vectors, reduced,
                                    [oscillator](uint32_t v, D cosine) __attribute__((always_inline)) {
                                        oscillator[v] = GainOf<L>(cosine);
                                    });
    return notFinite;
}

// The last, short vector of channel kChannel's chunk, and the vectors of
// `reference` by the reference code, from the samples as they came (input,
// where the chunk's output overwrote them).
template <class L, int kChannel>
void FinishChannelChunk(float* samples, const float* input, uint32_t count, uint32_t firstPosition,
                        double frequency, const typename L::Doubles* oscillator, cosine_lanes::VectorSet reference,
                        const EffectSettings& s) {
    constexpr uint32_t kWidth = L::kWidth;
    const uint32_t whole = count / kWidth, vectors = (count + kWidth - 1) / kWidth;
    if (whole < vectors) {
        const OutputValues<L> values = LoadOutputValues<L, kChannel>(s);
        if (!values.Numbers()) reference |= cosine_lanes::VectorBit(whole);
        if ((reference >> whole & 1) == 0)
            OutputLanes<L>(samples + whole * kWidth, count - whole * kWidth, oscillator[whole], values,
                           values.DryTerm(), values.Negate());
    }
    for (cosine_lanes::VectorSet left = reference; left != 0; left &= left - 1) {
        const uint32_t done = cosine_lanes::FirstVector(left) * kWidth;
        const uint32_t n = count - done < kWidth ? count - done : kWidth;
        if (input != nullptr) __builtin_memcpy(samples + done, input + done, n * sizeof(float));
        ReferenceSamples(samples + done, n, firstPosition + done, frequency, s, kFieldsOf<kChannel>);
    }
}

template <int>
using SamplesOf = float*;

// A chunk of channels kChannel... from their one oscillator's gains, vector
// by vector across the channels. The record's values are read once per
// vector, where the reference loop reads them once per sample.
//
// Which of two NaN operands an instruction passes on depends on the order
// in which the compiler placed them, and that differs between the vector
// code and the reference loop. Vectors where a NaN oscillator or parameter
// could meet a NaN sample therefore take the reference code itself, from
// the samples as they came.
template <class L, int... kChannel>
void OutputChunk(uint32_t count, uint32_t firstPosition, double frequency, const typename L::Doubles* oscillator,
                 cosine_lanes::VectorSet notFinite, const EffectSettings& s, SamplesOf<kChannel>... samples) {
    constexpr int kCount = sizeof...(kChannel);
    float* const channel[kCount] = {samples...};
    // Every vector is output, and those for the reference code put back.
    float input[kCount][cosine_lanes::kChunkVectors * L::kWidth];
    const bool kept = notFinite != 0;
    if (kept) [[unlikely]]
        for (int i = 0; i < kCount; ++i) __builtin_memcpy(input[i], channel[i], count * sizeof(float));
    cosine_lanes::VectorSet reference[kCount];
    for (cosine_lanes::VectorSet& set : reference) set = notFinite;
    OutputVectors<L, kChannel...>(channel, count / L::kWidth, oscillator, s, reference);
    int i = 0;
    ((FinishChannelChunk<L, kChannel>(channel[i], kept ? input[i] : nullptr, count, firstPosition, frequency,
                                      oscillator, reference[i], s),
      ++i),
     ...);
}

// A chunk of each channel kChannel..., all of one frequency: one oscillator
// serves them all.
template <class L, int... kChannel>
void TremoloChunk(uint32_t count, uint32_t firstPosition, double frequency, const EffectSettings& s,
                  SamplesOf<kChannel>... samples) {
    typename L::Doubles oscillator[cosine_lanes::kChunkVectors];
    const uint32_t vectors = (count + L::kWidth - 1) / L::kWidth;
    const cosine_lanes::VectorSet notFinite = OscillatorOfChunk<L>(oscillator, vectors, firstPosition, frequency, s);
    OutputChunk<L, kChannel...>(count, firstPosition, frequency, oscillator, notFinite, s, samples...);
}

// chunk(offset, count, position) over the frames of a block from
// firstPosition in chunks of kChunkVectors vectors at most. Positions
// restart from 0 after 2^32 - 1, and a chunk never runs past it.
template <class L, class Chunk>
[[gnu::always_inline]] inline void ForEachChunk(uint32_t frames, uint32_t firstPosition, Chunk chunk) {
    constexpr uint32_t kChunk = cosine_lanes::kChunkVectors * L::kWidth;
    const uint32_t beforeWrap = 0u - firstPosition;
    const uint32_t firstSpan = firstPosition != 0 && beforeWrap < frames ? beforeWrap : frames;
    for (uint32_t done = 0; done < frames;) {
        const uint32_t end = done < firstSpan ? firstSpan : frames;
        const uint32_t count = end - done < kChunk ? end - done : kChunk;
        chunk(done, count, firstPosition + done);
        done += count;
    }
}

template <class L, int kChannel>
void TremoloChannelAt(float* samples, uint32_t frames, uint32_t firstPosition, double frequency,
                      const EffectSettings& s) {
    ForEachChunk<L>(frames, firstPosition, [&](uint32_t offset, uint32_t count, uint32_t position) {
        TremoloChunk<L, kChannel>(count, position, frequency, s, samples + offset);
    });
}

template <class L>
void TremoloMono(float* samples, uint32_t frames, uint32_t firstPosition, const EffectSettings& s) {
    TremoloChannelAt<L, 0>(samples, frames, firstPosition, LoadField<L>(s.*kFieldsOf<0>.frequency), s);
}

// Where the two frequencies are the same double, both channels compute the
// same cosines of the same phases, and one oscillator serves the two.
template <class L>
void TremoloStereo(float* left, float* right, uint32_t frames, uint32_t firstPosition, const EffectSettings& s) {
    const double leftFrequency = LoadField<L>(s.*kFieldsOf<0>.frequency);
    const double rightFrequency = LoadField<L>(s.*kFieldsOf<1>.frequency);
    if (__builtin_bit_cast(uint64_t, leftFrequency) != __builtin_bit_cast(uint64_t, rightFrequency)) {
        TremoloChannelAt<L, 0>(left, frames, firstPosition, leftFrequency, s);
        TremoloChannelAt<L, 1>(right, frames, firstPosition, rightFrequency, s);
        return;
    }
    ForEachChunk<L>(frames, firstPosition, [&](uint32_t offset, uint32_t count, uint32_t position) {
        TremoloChunk<L, 0, 1>(count, position, leftFrequency, s, left + offset, right + offset);
    });
}

template <class L>
bool StillHoldsBitsOf(const double& field, double held) {
    const uint64_t bits = __builtin_bit_cast(uint64_t, held);
    return StillHoldsBits<L>(field, bits, cosine_lanes::DoublesOf<L>(typename L::Bits{} + bits));
}

template <class L>
constexpr LaneKernel MakeLaneKernel() {
    return {{&TremoloMono<L>, &TremoloStereo<L>}, &cosine_lanes::CosineEach<L>, &StillHoldsBitsOf<L>};
}

}  // namespace tremolo::dsp::kernel_lanes
