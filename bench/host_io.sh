#!/bin/bash
# The reference host on a 10-minute stereo 48 kHz float WAV, side by side with
# its dry run (the same reading and writing through libsndfile, no plug-in),
# and on a 16-bit one, whose output is also checked for clipped samples.
#   bench/host_io.sh [BUILD_DIR]      default: build/native, built if need be
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
if ! command -v hyperfine >/dev/null; then
  sudo=$([ "$(id -u)" -eq 0 ] || echo sudo)
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y hyperfine >/dev/null
fi
[ -d "$build" ] || cmake --preset native -DTREMOLO_BENCHMARKS=ON
cmake --build "$build" -j "$(nproc)" --target tremolo-host make-long-wav >/dev/null
work=$build/host-io
mkdir -p "$work"
[ -f "$work/in.wav" ] || "$build/bin/make-long-wav" "$work/in.wav" 600
[ -f "$work/in16.wav" ] || "$build/bin/make-long-wav" "$work/in16.wav" 600 pcm16
host=$build/bin/tremolo-host
# Each run starts with no output in place and nothing left for the disk to
# write: otherwise each run pays for the last one's, and the later command
# pays more as the disk falls behind.
hyperfine --warmup 2 --runs "${RUNS:-10}" --export-markdown "$work/results.md" \
  --prepare "rm -f $work/copy.wav $work/out.wav $work/out16.wav; sync" \
  -n "dry run" "$host process --dry-run $work/in.wav $work/copy.wav" \
  -n "process" "$host process $work/in.wav $work/out.wav" \
  -n "process, 16-bit" "$host process $work/in16.wav $work/out16.wav"
