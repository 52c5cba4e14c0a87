#!/bin/bash
# Builds the host of subproject/ in a project that adds the source tree as a
# sub-project, and puts a block through the plug-in that build made.
#   check_subproject.sh SOURCE_TREE WORK_DIR [CMAKE_ARGUMENT...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$1 work=$2
shift 2
fail() { echo "check_subproject: $*" >&2; exit 1; }
cmake -S "$here/subproject" -B "$work" -DTREMOLO_SOURCE_TREE="$tree" "$@" >"$work.log" 2>&1 ||
  { cat "$work.log" >&2; fail "adding the tree failed"; }
cmake --build "$work" --target subproject_host -j 4 >"$work.log" 2>&1 ||
  { cat "$work.log" >&2; fail "the host did not build"; }
TREMOLO_COMMON_DATA=$work/common-data "$work/subproject_host" "$(cat "$work/plugin_path")"
