#!/bin/bash
# Takes a picture of the settings window as a user would see it: starts the
# snapshot program under Wine, waits for its frame to be mapped, and saves
# the frame's X window as a PNG.
# Usage: snapshot.sh EMULATOR PROGRAM OUTPUT.png
set -euo pipefail
emulator=$1 program=$2 output=$3
title="Tremolo settings"
mkdir -p "$(dirname "$output")"
"$emulator" "$program" 15 &
running=$!
trap 'kill $running 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  xwininfo -name "$title" >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 2  # painted
xwd -silent -name "$title" | convert xwd:- "$output"
echo "settings window picture: $output"
test -s "$output"
