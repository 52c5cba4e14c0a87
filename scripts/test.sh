#!/bin/bash
# Builds both targets and runs every test: natively, and the Windows build
# under Wine in a 32-bit prefix made inside the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh all
jobs=$(nproc)

cmake --preset native -DTREMOLO_TESTS=ON -DTREMOLO_BENCHMARKS=ON
cmake --build --preset native -j "$jobs"
cmake --preset win32
cmake --build --preset win32 -j "$jobs"

ctest --preset native -j "$jobs"
# The packages, made from the build trees just tested, and what they hold.
scripts/package.sh "$jobs"
tests/install/check_packages.sh build

cmake --preset native-sanitize
cmake --build --preset native-sanitize -j "$jobs"
ctest --preset native-sanitize -j "$jobs"

# The concurrency tests under ThreadSanitizer, for a few seconds of audio.
cmake --preset native-tsan
cmake --build --preset native-tsan -j "$jobs"
ctest --preset native-tsan

# Every reader of outside input under libFuzzer: the kept inputs, then a
# bounded fresh run each.
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DTREMOLO_FUZZ=ON -DTREMOLO_TESTS=OFF \
  -DTREMOLO_BENCHMARKS=OFF -DFUZZ_SECONDS="${FUZZ_SECONDS:-30}"
cmake --build build/fuzz --target tremolo_fuzz_targets -j "$jobs"
ctest --test-dir build/fuzz -j "$jobs" --output-on-failure

# The Windows tests need a display for their windows.
xvfb-run -a -s "-screen 0 1024x768x24" scripts/win32-tests.sh "$jobs"
