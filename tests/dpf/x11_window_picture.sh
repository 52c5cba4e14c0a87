#!/bin/sh
# The picture of an X window of a given size that has no name, as PNG and
# PPM: under Wine, where a child window's OpenGL drawing lies, apart from
# the screen. Started by the tests' Windows programs through Wine, which do
# not wait for it: they wait for OUTPUT.ppm, which appears whole, last.
#   x11_window_picture.sh WIDTH HEIGHT OUTPUT   (OUTPUT.png and OUTPUT.ppm)
set -eu
# Wine hands on its Windows search path.
PATH=/usr/bin:/bin:$PATH
width=$1 height=$2 output=$3
window=$(xwininfo -root -tree |
  awk -v size="${width}x${height}+" '/has no name/ && index($0, size) { print $1; exit }')
if [ -z "$window" ]; then
  echo "no window of ${width}x${height}" >&2
  exit 1
fi
xwd -silent -id "$window" >"$output.xwd"
convert "xwd:$output.xwd" "$output.png"
convert "xwd:$output.xwd" -strip -depth 8 "ppm:$output.ppm.part"
rm "$output.xwd"
mv "$output.ppm.part" "$output.ppm"
