#!/bin/bash
# Runs a Windows test program under Wine with Wine's heap checks on, and
# fails when Wine complains about a heap block even if the program passed.
# The emulator script of the build sets its own, silent, debug channels, so
# the program is started here.
# usage: run_with_heap_checks.sh emulator wineprefix program [arguments...]
set -uo pipefail
emulator=$1 prefix=$2
shift 2
# Makes the prefix on first use and starts Wine's services, with output
# elsewhere, so that they hold none of ctest's pipes open.
"$emulator" cmd.exe /c exit </dev/null >/dev/null 2>&1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=warn+heap WINEDLLOVERRIDES='mscoree,mshtml=;winedbg.exe=d' \
  wine "$@" >"$log" 2>&1
status=$?
cat "$log"
if grep -E ':(err|warn):heap:' "$log" >/dev/null; then
  echo "Wine found faults in the heap" >&2
  exit 1
fi
exit $status
