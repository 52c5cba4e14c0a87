#!/bin/bash
# Builds the Debian package of the native build and the ZIP of the Windows
# builds into build/packages/, from the build trees of the presets (built
# first when missing or out of date; the Windows builds need the native one,
# the 32-bit archive carries the 64-bit build's plug-ins).
#   package.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-6}
for preset in native win64 win32; do
  [[ -f build/$preset/CMakeCache.txt ]] || cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  [[ $preset == win64 ]] || cpack --config "build/$preset/CPackConfig.cmake" -B build/packages
done
ls build/packages/*.deb build/packages/*.zip
