#!/bin/bash
# Takes a picture of the settings window as a user would see it: starts the
# snapshot program under Wine, waits for its frame to be mapped, and saves
# the frame's X window as a PNG.
# Usage: snapshot.sh OUTPUT.png EMULATOR PROGRAM SECONDS TITLE [LANGUAGE]
set -euo pipefail
output=$1 title=$5
shift
mkdir -p "$(dirname "$output")"
"$@" &
running=$!
trap 'kill $running 2>/dev/null || true; wait $running 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  xwininfo -name "$title" >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 2  # painted
xwd -silent -name "$title" | convert xwd:- "$output"
echo "settings window picture: $output"
test -s "$output"
