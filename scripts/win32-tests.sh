#!/bin/bash
# Runs the Windows build's tests under Wine, on the display it is given.
# One Wine server serves the whole run: otherwise each test program pays
# for starting and stopping its own.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
export WINEPREFIX=$PWD/build/win32/wineprefix
mkdir -p "$WINEPREFIX"
wineserver -p || true  # 2: one is running already
trap 'wineserver -k 2>/dev/null || true' EXIT
# Wine's own services start with the first program and live on with the
# server; started here, they hold no test's output open.
build/win32/wine-run.sh cmd.exe /c exit </dev/null >/dev/null 2>&1
ctest --preset win32 -j "$jobs"
