#!/bin/bash
# Takes a picture of the settings window as a user would see it: starts the
# snapshot program under Wine, waits until its frame is viewable, saves the
# frame's X window as a PNG while the program still runs, then tells the
# program to close and expects it to exit with 0.
# Usage: snapshot.sh OUTPUT.png EMULATOR PROGRAM SECONDS TITLE [LANGUAGE]
set -euo pipefail
output=$1 program=$3 title=$5
shift
taken=$(dirname "$program")/picture-taken
rm -f "$output" "$taken"
mkdir -p "$(dirname "$output")"
"$@" &
running=$!
trap 'kill $running 2>/dev/null || true; wait $running 2>/dev/null || true; rm -f "$taken"' EXIT

still_running() {
  kill -0 $running 2>/dev/null || { echo "the snapshot program ended before its picture was taken" >&2; exit 1; }
}
viewable() { xwininfo -name "$title" 2>/dev/null | grep -q 'Map State: IsViewable'; }

for _ in $(seq 300); do
  still_running
  viewable && break
  sleep 0.2
done
viewable || { echo "no viewable window \"$title\"" >&2; exit 1; }
sleep 2  # painted
still_running
xwd -silent -name "$title" | convert xwd:- "$output"
still_running
touch "$taken"
status=0
wait $running || status=$?
trap 'rm -f "$taken"' EXIT
if [[ $status != 0 ]]; then
  echo "the snapshot program exited with $status" >&2
  exit 1
fi
echo "settings window picture: $output"
test -s "$output"
