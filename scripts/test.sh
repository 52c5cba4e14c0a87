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

# One Wine server for the whole run: otherwise each test program pays for
# starting and stopping its own.
export WINEPREFIX=$PWD/build/win32/wineprefix
build/win32/wine-run.sh cmd.exe /c exit
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
ctest --preset win32 -j "$jobs"
