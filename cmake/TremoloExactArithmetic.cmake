# The oscillator's arithmetic must be exactly the double-precision sequence
# written in the source on every target: no fused multiply-adds, and SSE2
# instead of x87's 80-bit intermediates on i686. A usage requirement, linked
# PUBLIC by what computes the oscillator or the values it runs on (the
# kernel, the record's conversions, the window's scales, the synced rates),
# so that whatever links those, and every test or benchmark that compares
# their bits, is compiled the same way.
add_library(tremolo_exact_arithmetic INTERFACE)
target_compile_options(tremolo_exact_arithmetic INTERFACE -ffp-contract=off)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "i.86")
  target_compile_options(tremolo_exact_arithmetic INTERFACE -msse2 -mfpmath=sse)
endif()
