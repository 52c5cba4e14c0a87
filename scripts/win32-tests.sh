#!/bin/bash
# Runs a Windows build's tests under Wine, on the display it is given: the
# 32-bit build's (win32, the default) or the 64-bit one's (win64).
# One Wine server serves the whole run: otherwise each test program pays
# for starting and stopping its own.
#   win32-tests.sh [JOBS] [win32|win64]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
preset=${2:-win32}
case $preset in win32) bits=32 ;; win64) bits=64 ;; *) echo "usage: win32-tests.sh [JOBS] [win32|win64]" >&2; exit 2 ;; esac
export WINEPREFIX=$PWD/build/$preset/wineprefix
mkdir -p "$WINEPREFIX"
# The server of the prefix's word size: Debian's wineserver starts the
# 64-bit one whenever wine64 is installed, whatever the prefix.
wineserver=/usr/lib/wine/wineserver$bits
[[ -x $wineserver ]] || wineserver=wineserver
"$wineserver" -p || true  # 2: one is running already
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# Wine's own services start with the first program and live on with the
# server; started here, they hold no test's output open.
build/$preset/wine-run.sh cmd.exe /c exit </dev/null >/dev/null 2>&1
# Every test program under Wine's heap checks, whose complaints fail the run
# even when the program itself passed; the JUnit record keeps all output.
# A failed test still leaves the heap's complaints to be reported.
heap_log=$PWD/build/$preset/heap-checked-tests.xml
rm -f "$heap_log"
tests_status=0
WINEDEBUG=-all,err+heap,warn+heap ctest --preset "$preset" -j "$jobs" --output-junit "$heap_log" \
  --test-output-size-passed 100000000 --test-output-size-failed 100000000 || tests_status=$?
if [[ ! -s $heap_log ]]; then
  echo "ctest left no record of the tests' output ($heap_log)" >&2
  exit 1
fi
if grep -E ':(err|warn):heap:' "$heap_log"; then
  echo "Wine found faults in the heap (see $heap_log)" >&2
  exit 1
fi
exit "$tests_status"
