/*
 * Changes random parameters of a record from a second thread until told to stop. The thread's loop
 * makes one change per pass and is steered by flags: the owner raises holdWanted_, the loop
 * answers with held_, and each side waits for the other's flag.
 */
#include "tests/reliability/parameter_writer.h"

#include <utility>

#include "plugin/relaxed_field.h"

namespace {

// Of the parameter table: hundredths in [lowest, highest], flags 0 or 1.
struct WrittenRange {
    double lowest, highest;
};

WrittenRange RangeOf(const ParameterDescriptor& p) {
    const bool frequency = p.realField == &EffectSettings::LFrec || p.realField == &EffectSettings::RFrec;
    // The upper 1.0 backs the header's Bounds of {1.0, 1.0}; raising it here alone would make that
    // bound too small.
    return frequency ? WrittenRange{0.1, 100.0} : WrittenRange{0.0, 1.0};
}

}  // namespace

void RecordFieldWriter::WriteOne(std::mt19937_64& random) {
    const ParameterDescriptor& p = kParameterTable[random() % kParameterTable.size()];
    if (p.form == StoredForm::Flag) {
        StoreRelaxed(record_.*p.flagField, int32_t(random() % 2));
        return;
    }
    const WrittenRange range = RangeOf(p);
    StoreRelaxed(record_.*p.realField, std::uniform_real_distribution<double>(range.lowest, range.highest)(random));
}

// thread_ is declared last, so the flags and kind_ exist before Run can read them.
ParameterWriterThread::ParameterWriterThread(std::unique_ptr<ParameterWriterKind> kind, uint64_t seed)
    : kind_(std::move(kind)), thread_([this, seed] { Run(seed); }) {}

ParameterWriterThread::~ParameterWriterThread() {
    // Also ends a hold in progress; otherwise join would wait forever on a held writer.
    stop_.store(true, std::memory_order_release);
    thread_.join();
}

void ParameterWriterThread::Hold() {
    holdWanted_.store(true, std::memory_order_release);
    while (!held_.load(std::memory_order_acquire)) std::this_thread::yield();
}

void ParameterWriterThread::Release() {
    // Waiting for held_ to fall keeps a following Hold from returning on the old true while the
    // writer is already running again.
    holdWanted_.store(false, std::memory_order_release);
    while (held_.load(std::memory_order_acquire)) std::this_thread::yield();
}

void ParameterWriterThread::Run(uint64_t seed) {
    std::mt19937_64 random(seed);
    while (!stop_.load(std::memory_order_acquire)) {
        if (holdWanted_.load(std::memory_order_acquire)) {
            held_.store(true, std::memory_order_release);
            while (holdWanted_.load(std::memory_order_acquire) && !stop_.load(std::memory_order_acquire))
                std::this_thread::yield();
            held_.store(false, std::memory_order_release);
            continue;
        }
        kind_->WriteOne(random);
        writes_.fetch_add(1, std::memory_order_relaxed);
    }
}
