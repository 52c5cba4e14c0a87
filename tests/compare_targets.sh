#!/bin/bash
# The native library and the Windows DLL give the same output bits.
# usage: compare_targets.sh NATIVE_RENDERER WINDOWS_RENDERER WINE_LAUNCHER
set -euo pipefail
native=$1 windows=$2 launcher=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$native" >"$work/native.txt"
"$launcher" "$windows" | tr -d '\r' >"$work/windows.txt"
lines=$(wc -l <"$work/native.txt")
if ! cmp -s "$work/native.txt" "$work/windows.txt"; then
  echo "outputs differ:"
  diff "$work/native.txt" "$work/windows.txt" | head -20
  exit 1
fi
echo "$lines lines identical"
