#!/bin/bash
# Each target's profile store reads the files the other one wrote.
# usage: cross_read.sh NATIVE_TOOL WINDOWS_TOOL WINE_LAUNCHER
set -euo pipefail
native=$1 windows=$2 launcher=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/by-native" "$work/by-windows"
windows_path() { "$launcher" winepath -w "$1" </dev/null | tr -d '\r'; }

echo "native writes, Windows reads:"
"$native" write "$work/by-native"
"$launcher" "$windows" read "$(windows_path "$work/by-native")" </dev/null | tr -d '\r'
echo "Windows writes, native reads:"
"$launcher" "$windows" write "$(windows_path "$work/by-windows")" </dev/null | tr -d '\r'
"$native" read "$work/by-windows"
echo "a new file of ASCII text, the same bytes from both:"
cmp "$work/by-native/ascii.ini" "$work/by-windows/ascii.ini"
echo "same"
