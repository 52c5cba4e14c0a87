// Whole-field access to record fields that another thread may write.
#pragma once

#include <atomic>

// The settings window stores parameter fields while the audio thread reads
// them. Relaxed atomics give each access one full-width load or store, with
// no ordering between fields, which is all the record promises.
template <typename T>
T LoadRelaxed(const T& field) {
    static_assert(std::atomic_ref<T>::is_always_lock_free);
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <typename T>
void StoreRelaxed(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}
