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

cmake --preset native-sanitize
cmake --build --preset native-sanitize -j "$jobs"
ctest --preset native-sanitize -j "$jobs"

# The concurrency tests under ThreadSanitizer, for a few seconds of audio.
cmake --preset native-tsan
cmake --build --preset native-tsan -j "$jobs"
ctest --preset native-tsan

# Every reader of outside input under libFuzzer: the kept inputs, then a
# bounded fresh run each.
cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DFUZZ_SECONDS="${FUZZ_SECONDS:-30}"
cmake --build build/fuzz -j "$jobs"
ctest --test-dir build/fuzz -j "$jobs" --output-on-failure

# One Wine server for the whole run: otherwise each test program pays for
# starting and stopping its own.
export WINEPREFIX=$PWD/build/win32/wineprefix
mkdir -p "$WINEPREFIX"
wineserver -p || true  # 2: one is running already
trap 'wineserver -k 2>/dev/null || true' EXIT
# Wine's own services start with the first program and live on with the
# server; started here, they hold no test's output open.
build/win32/wine-run.sh cmd.exe /c exit </dev/null >/dev/null 2>&1
# Every test program under Wine's heap checks, whose complaints fail the run
# even when the program itself passed; the JUnit record keeps all output.
heap_log=$PWD/build/win32/heap-checked-tests.xml
WINEDEBUG=-all,err+heap,warn+heap ctest --preset win32 -j "$jobs" --output-junit "$heap_log" \
  --test-output-size-passed 100000000 --test-output-size-failed 100000000
if grep -E ':(err|warn):heap:' "$heap_log"; then
  echo "Wine found faults in the heap (see $heap_log)" >&2
  exit 1
fi
