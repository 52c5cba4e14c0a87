// The check of a fuzz target: a failed one names its line and aborts, which
// libFuzzer reports as a crash and keeps the input of.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void Require(bool condition, unsigned line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "check failed at line %u\n", line);
    std::abort();
}
