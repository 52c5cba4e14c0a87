// The tremolo over vectors of samples, written once for every instruction
// set; each instantiation gives sample for sample the output bits of the
// reference loop in tremolo_kernel.cpp. As in cosine_lanes.h, everything is
// a template on a lane set of internal linkage, and only built-ins are
// called.
#pragma once

#include <cstdint>

#include "dsp/cosine_vector_lanes.h"
#include "dsp/tremolo_kernel.h"
#include "dsp/tremolo_kernel_fields.h"
#include "dsp/tremolo_kernel_isa.h"

namespace tremolo_lanes {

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
// frequency of 0), whose cosine 1 gives the reference's gain of exactly 1. The sample rate is loaded for every vector
// but converted only when it changes, which it seldom does; while it stays,
// the phases' magnitudes never decrease.
template <class L>
class Phases {
public:
    using D = typename L::Doubles;
    Phases(uint32_t firstPosition, double frequency, const EffectSettings& s)
        : position_(L::LaneIndices() + static_cast<double>(firstPosition)), frequency_(D{} + frequency),
          sampleRate_(&s.SampleRate) {
        Convert(LoadField<L>(*sampleRate_));
    }

    [[gnu::always_inline]] D operator()() {
        const uint32_t sampleRate = LoadField<L>(*sampleRate_);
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
    const uint32_t* sampleRate_;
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

// The record's output values, loaded afresh for one vector after another
// but spread over the lanes only when they change, which they seldom do.
template <class L>
class OutputValues {
public:
    using D = typename L::Doubles;
    OutputValues(const EffectSettings& s, const ChannelFields& c)
        : gainField_(&(s.*c.gain)), negateField_(&(s.*c.negate)), disMain_(&s.DisMain), dryOut_(&s.DryOut) {}

    // Loads them for the next vector; false where one is NaN. DryOut is
    // loaded even where DisMain leaves it unused, so that one test finds
    // whether anything changed.
    [[gnu::always_inline]] bool Load() {
        const uint64_t gain = LoadBits<L>(*gainField_), dryOut = LoadBits<L>(*dryOut_);
        dryTerm_ = LoadField<L>(*disMain_) == 0;
        negate_ = LoadField<L>(*negateField_) != 0;
        if (((gain ^ gainBits_) | (dryOut ^ dryBits_)) != 0) [[unlikely]]
            Change(gain, dryOut);
        return numbers_;
    }
    D Gain() const { return gainLanes_; }
    D DryOut() const { return dryLanes_; }
    bool DryTerm() const { return dryTerm_; }
    bool Negate() const { return negate_; }

private:
    [[gnu::always_inline]] void Change(uint64_t gain, uint64_t dryOut) {
        constexpr uint64_t kMagnitude = ~(uint64_t{1} << 63), kInfinity = uint64_t{0x7FF} << 52;
        gainBits_ = gain, dryBits_ = dryOut;
        numbers_ = (gain & kMagnitude) <= kInfinity && (dryOut & kMagnitude) <= kInfinity;
        gainLanes_ = D{} + __builtin_bit_cast(double, gain);
        dryLanes_ = D{} + __builtin_bit_cast(double, dryOut);
    }

    const double* gainField_;
    const int32_t* negateField_;
    const int32_t* disMain_;
    const double* dryOut_;
    uint64_t gainBits_ = 0, dryBits_ = 0;
    D gainLanes_{}, dryLanes_{};
    bool dryTerm_ = false, negate_ = false, numbers_ = true;
};

// count samples (a whole vector but at the end of a block) times their
// oscillator's gains g, with the dry share and the negation.
template <class L>
[[gnu::always_inline]] inline void OutputLanes(float* samples, uint32_t count, typename L::Doubles g,
                                               const OutputValues<L>& values) {
    using D = typename L::Doubles;
    using F = typename L::Floats;
    F in{};  // a short vector is padded
    __builtin_memcpy(&in, samples, count * sizeof(float));
    const D x = L::ToDoubles(in);
    const D h = g * x;
    const D gain = values.Gain();
    const D y = values.DryTerm() ? gain * h + values.DryOut() * x : gain * h;
    F out = L::ToFloats(y);
    if (values.Negate()) out = L::ToFloats(L::ToDoubles(out) * -1.0);
    __builtin_memcpy(samples, &out, count * sizeof(float));
}

// The output of the whole vectors of a chunk but those in `reference`, to
// which it adds those whose parameters are NaN.
template <class L, bool kSomeForReference>
cosine_lanes::VectorSet OutputVectors(float* samples, uint32_t vectors, const typename L::Doubles* oscillator,
                                      cosine_lanes::VectorSet reference, OutputValues<L>& values) {
    OutputValues<L> local = values;  // a copy the compiler keeps in registers
#pragma GCC unroll 4
    for (uint32_t v = 0; v < vectors; ++v, samples += L::kWidth) {
        if (!local.Load()) [[unlikely]]
            reference |= cosine_lanes::VectorBit(v);
        else if (!kSomeForReference || (reference >> v & 1) == 0)
            OutputLanes<L>(samples, L::kWidth, GainOf<L>(oscillator[v]), local);
    }
    values = local;
    return reference;
}

// Up to kChunkVectors vectors of a channel, each stage (phases, their
// reduction, cosines, output) over all of them before the next: each has
// short dependency chains, so the processor overlaps many vectors. The
// record's values are read once per vector, where the reference loop reads
// them once per sample.
//
// Which of two NaN operands an instruction passes on depends on the order
// in which the compiler placed them, and that differs between the vector
// code and the reference loop. Vectors where a NaN oscillator or parameter
// could meet a NaN sample therefore take the reference code itself.
template <class L>
void TremoloChunk(float* samples, uint32_t count, uint32_t firstPosition, double frequency, const EffectSettings& s,
                  const ChannelFields& c) {
    Phases<L> arguments(firstPosition, frequency, s);
    OutputValues<L> values(s, c);
    using D = typename L::Doubles;
    constexpr uint32_t kWidth = L::kWidth;
    const uint32_t whole = count / kWidth, vectors = (count + kWidth - 1) / kWidth;
    D oscillator[cosine_lanes::kChunkVectors];
    cosine_lanes::ReducedChunk<L> reduced;
#pragma GCC unroll 4
    for (uint32_t v = 0; v < vectors; ++v) {
        oscillator[v] = arguments();
        reduced.quadrant[v] = cosine_lanes::QuadrantOf<L>(oscillator[v]);
    }
    // A phase that is not finite has a NaN cosine.
    cosine_lanes::VectorSet reference =
        cosine_lanes::ReduceChunk<L>(oscillator, vectors, arguments.TakeSteady(), reduced);
    cosine_lanes::CosinesOfChunk<L>(oscillator, vectors, reduced,
                                    [&oscillator](uint32_t v, D cosine) __attribute__((always_inline)) {
                                        oscillator[v] = cosine;
                                    });
    reference = reference == 0 ? OutputVectors<L, false>(samples, whole, oscillator, reference, values)
                               : OutputVectors<L, true>(samples, whole, oscillator, reference, values);
    if (whole < vectors) {
        if (!values.Load()) reference |= cosine_lanes::VectorBit(whole);
        if ((reference >> whole & 1) == 0)
            OutputLanes<L>(samples + whole * kWidth, count - whole * kWidth, GainOf<L>(oscillator[whole]), values);
    }
    for (; reference != 0; reference &= reference - 1) {
        const uint32_t done = cosine_lanes::FirstVector(reference) * kWidth;
        ReferenceSamples(samples + done, count - done < kWidth ? count - done : kWidth, firstPosition + done,
                         frequency, s, c);
    }
}

template <class L>
void TremoloSpan(float* samples, uint32_t frames, uint32_t firstPosition, double frequency, const EffectSettings& s,
                 const ChannelFields& c) {
    constexpr uint32_t kChunk = cosine_lanes::kChunkVectors * L::kWidth;
    for (uint32_t done = 0; done < frames; done += kChunk)
        TremoloChunk<L>(samples + done, frames - done < kChunk ? frames - done : kChunk, firstPosition + done,
                        frequency, s, c);
}

// Positions restart from 0 after 2^32 - 1, so a block that runs past it is
// processed in two spans.
template <class L>
void TremoloChannel(float* samples, uint32_t frames, uint32_t firstPosition, const EffectSettings& s,
                    const ChannelFields& c) {
    const double frequency = LoadField<L>(s.*c.frequency);
    const uint32_t beforeWrap = 0u - firstPosition;
    if (firstPosition != 0 && beforeWrap < frames) {
        TremoloSpan<L>(samples, beforeWrap, firstPosition, frequency, s, c);
        TremoloSpan<L>(samples + beforeWrap, frames - beforeWrap, 0, frequency, s, c);
    } else {
        TremoloSpan<L>(samples, frames, firstPosition, frequency, s, c);
    }
}

template <class L>
constexpr LaneKernel KernelOf() {
    return {&TremoloChannel<L>, &cosine_lanes::CosineEach<L>};
}

}  // namespace tremolo_lanes
