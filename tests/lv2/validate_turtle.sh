#!/bin/bash
# The bundle's Turtle files against the LV2 schemas that Debian's lv2-dev
# ships (every class and property used must be defined, in its domain and
# range).
# usage: validate_turtle.sh SORD_VALIDATE BUNDLE_FOLDER
set -euo pipefail
sord_validate=$1 bundle=$2

mapfile -t schemas < <(dpkg-query -L lv2-dev | grep -E '\.ttl$')
if [[ ${#schemas[@]} -eq 0 ]]; then
  echo "no LV2 schemas found (is lv2-dev installed?)"; exit 1
fi
ours=("$bundle/manifest.ttl" "$bundle/tremolo.ttl" "$bundle/presets.ttl")
for file in "${ours[@]}"; do
  [[ -s $file ]] || { echo "missing: $file"; exit 1; }
done
"$sord_validate" "${schemas[@]}" "${ours[@]}"
