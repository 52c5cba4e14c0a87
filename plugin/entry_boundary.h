// What every exported function does around its body.
#pragma once

#include <type_traits>

#include "base/abi_types.h"
#include "platform/module_state.h"

#if defined(_WIN32)
#define TREMOLO_EXPORT  // exported by name through the module definition file
#else
#define TREMOLO_EXPORT __attribute__((visibility("default")))
#endif

// Runs an entry point's body under the module's state. Nothing may unwind
// into the host: any exception (out of memory, or one thrown by a host
// callback) becomes the entry point's failure result.
template <typename Result, typename Body>
Result RunEntryPoint(Result onFailure, Body&& body) noexcept {
    try {
        tremolo::platform::ModuleStateGuard guard;
        return body();
    } catch (...) {
        return onFailure;
    }
}

// For entry points without a result.
template <typename Body>
void RunEntryPoint(Body&& body) noexcept {
    RunEntryPoint(0, [&] {
        body();
        return 0;
    });
}

// Text crosses the boundary as the platform's UTF-16 type; inside it is char16_t.
inline const char16_t* PortableText(const TremoloChar* text) {
    static_assert(sizeof(TremoloChar) == sizeof(char16_t));
    return reinterpret_cast<const char16_t*>(text);
}
inline const TremoloChar* BoundaryText(const char16_t* text) {
    return reinterpret_cast<const TremoloChar*>(text);
}
