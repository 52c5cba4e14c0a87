#!/bin/bash
# Fails unless the manual page has an entry (a .TP tag line) for every
# command and every option that the host's usage text lists.
#   check_manual.sh TREMOLO_HOST MANUAL_SOURCE
set -euo pipefail
host=$1 manual=$2
usage=$("$host" --help)
# The tag lines, with roff's escaped hyphens plain.
tags=$(awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' "$manual" | sed 's/\\-/-/g; s/"//g')

missing=0
covered() {  # name, as the usage text spells it
  if ! grep -qE -- "(^|[ ,])$1( |,|$)" <<<"$tags"; then
    echo "check_manual: $manual has no entry for $2 '$1'" >&2
    missing=1
  fi
}
while read -r command; do covered "$command" command; done < <(
  sed -n '/^commands:/,/^$/{/^  [a-z]/p}' <<<"$usage" | sed -E 's/^  ([a-z]+( [a-z]+)?).*/\1/; s/ [A-Z].*//')
while read -r option; do covered "$option" option; done < <(
  sed -n '/^options.*:$/,/^$/{/^  -/p}' <<<"$usage" | grep -oE -- '^  (-[a-z], )?--?[a-z][a-z-]*' | tr -d ' ,' | sed 's/^-[a-z]--/--/')
[[ $missing == 0 ]] && echo "check_manual: every command and option has its entry"
