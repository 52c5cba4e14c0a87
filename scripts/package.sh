#!/bin/bash
# Builds the Debian package of the native build and the ZIP of the Windows
# build into build/packages/, from the build trees of the presets (built
# first when missing or out of date; the Windows build needs the native one).
#   package.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-6}
for preset in native win32; do
  [[ -f build/$preset/CMakeCache.txt ]] || cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  cpack --config "build/$preset/CPackConfig.cmake" -B build/packages
done
ls build/packages/*.deb build/packages/*.zip
