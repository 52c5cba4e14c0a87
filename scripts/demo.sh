#!/bin/bash
# Builds the native library and the reference host, and runs the bundled
# test signal through the effect with one of the bundled presets, drawing
# what the effect did beside the result.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh demo

cmake --preset native -DTREMOLO_TESTS=OFF -DTREMOLO_BENCHMARKS=OFF -DTREMOLO_LV2=OFF >/dev/null
cmake --build --preset native -j "$(nproc)" --target tremolo tremolo-host

host=build/native/bin/tremolo-host
mkdir -p out
result=out/test-signal-tremolo.wav
plot=out/test-signal-tremolo.png
"$host" info
"$host" preset list examples/presets.ini
preset=(--preset examples/presets.ini --section "Deep stereo")
"$host" preset show "${preset[@]}"
"$host" process examples/test-signal.wav "$result" "${preset[@]}" --plot "$plot"
echo "Result: $PWD/$result"
echo "Picture of the envelopes and the oscillator's gain: $PWD/$plot"
