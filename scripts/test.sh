#!/bin/bash
# Builds every target and runs every test: natively, and the Windows builds
# under Wine in prefixes of their word size made inside the build trees.
# Every stage runs, whatever the ones before it gave; the end lists each
# stage's result, and the exit status is non-zero when any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

dependencies() { scripts/install-deps.sh all; }
native_build() {
  cmake --preset native -DTREMOLO_TESTS=ON -DTREMOLO_BENCHMARKS=ON -DTREMOLO_LV2=ON -DTREMOLO_DAW_PLUGINS=ON && cmake --build --preset native -j "$jobs"
}
win32_build() { cmake --preset win32 && cmake --build --preset win32 -j "$jobs"; }
# The 64-bit Windows VST3 and CLAP plug-ins, and their test under Wine in a
# 64-bit prefix, on a display of their own for the window (the Windows
# archive carries them).
win64() {
  cmake --preset win64 && cmake --build --preset win64 -j "$jobs" &&
    xvfb-run -a -s "-screen 0 1024x768x24" scripts/win32-tests.sh "$jobs" win64
}
native_tests() { ctest --preset native -j "$jobs"; }
# The packages, made from the build trees just tested, and what they hold.
packages() { scripts/package.sh "$jobs" && tests/install/check_packages.sh build; }
sanitizers() {
  cmake --preset native-sanitize && cmake --build --preset native-sanitize -j "$jobs" &&
    ctest --preset native-sanitize -j "$jobs"
}
# The concurrency tests under ThreadSanitizer, for a few seconds of audio.
thread_sanitizer() {
  cmake --preset native-tsan && cmake --build --preset native-tsan -j "$jobs" && ctest --preset native-tsan
}
# Every reader of outside input under libFuzzer: the kept inputs, then a
# bounded fresh run each.
fuzz() {
  cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DTREMOLO_FUZZ=ON -DTREMOLO_TESTS=OFF \
    -DTREMOLO_BENCHMARKS=OFF -DFUZZ_SECONDS="${FUZZ_SECONDS:-30}" &&
    cmake --build build/fuzz --target tremolo_fuzz_targets -j "$jobs" &&
    ctest --test-dir build/fuzz -j "$jobs" --output-on-failure
}
# The Windows tests need a display for their windows.
wine_tests() { xvfb-run -a -s "-screen 0 1024x768x24" scripts/win32-tests.sh "$jobs"; }

results=() failed=()
for stage in dependencies native_build win32_build win64 native_tests packages sanitizers thread_sanitizer fuzz wine_tests; do
  echo "=== $stage"
  start=$SECONDS
  if "$stage"; then outcome=passed; else outcome=FAILED failed+=("$stage"); fi
  results+=("$(printf '%-17s %s in %d s' "$stage" "$outcome" $((SECONDS - start)))")
done

echo
printf '%s\n' "${results[@]}"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "failed: ${failed[*]}"
  exit 1
fi
echo "every stage passed"
