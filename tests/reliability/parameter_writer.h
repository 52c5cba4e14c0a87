// A second thread that changes a record's parameters while the audio thread
// processes it, as a host's user-interface thread does. What it writes
// through is a kind of its own (the record's fields here; the settings
// window's controls can be another), and it can be held still, so that the
// audio of a stretch is known exactly.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>

#include "plugin/effect_settings.h"

// The largest gains a writer ever leaves in the record: every output sample
// lies within (maxGain + maxDryOut) times its input.
struct WrittenBounds {
    double maxGain;
    double maxDryOut;
};

// One way of changing parameters: each call makes one change, with a whole
// store of one field, as the record promises.
class ParameterWriterKind {
public:
    virtual ~ParameterWriterKind() = default;
    virtual void WriteOne(std::mt19937_64& random) = 0;
    virtual WrittenBounds Bounds() const = 0;
};

// Stores random values in the ranges the settings window keeps, straight
// into the record's fields with relaxed whole-field stores.
class RecordFieldWriter : public ParameterWriterKind {
public:
    explicit RecordFieldWriter(EffectSettings& record) : record_(record) {}
    void WriteOne(std::mt19937_64& random) override;
    WrittenBounds Bounds() const override { return {1.0, 1.0}; }

private:
    EffectSettings& record_;
};

// Runs a writer kind on its own thread, one change after another, until
// destroyed; Hold stops it for a while.
class ParameterWriterThread {
public:
    ParameterWriterThread(std::unique_ptr<ParameterWriterKind> kind, uint64_t seed);
    ~ParameterWriterThread();
    ParameterWriterThread(const ParameterWriterThread&) = delete;
    ParameterWriterThread& operator=(const ParameterWriterThread&) = delete;

    // Returns once the writer stands still; everything it wrote is then
    // visible to the caller.
    void Hold();
    void Release();
    uint64_t Writes() const { return writes_.load(std::memory_order_relaxed); }
    WrittenBounds Bounds() const { return kind_->Bounds(); }

private:
    void Run(uint64_t seed);

    std::unique_ptr<ParameterWriterKind> kind_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> holdWanted_{false};
    std::atomic<bool> held_{false};
    std::atomic<uint64_t> writes_{0};
    std::thread thread_;
};
