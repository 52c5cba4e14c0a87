#!/bin/bash
# Checks an installed tree from itself alone (a staging prefix, or the /usr
# of an unpacked package): a C host built through pkg-config and one built
# through the CMake package each put a block through the installed plug-in;
# lv2ls finds the two LV2 plug-ins, described with the project version and
# the licence; the installed bundle holds every file of the built one, and
# lv2info reads it without a complaint and lists its presets; the installed
# tremolo-host tells its version and finds the installed plug-in; the DAW
# plug-ins and the LV2 windows export their entry points, which lv2info lists
# for the windows. Every Tremolo library a program loads
# must come from the tree.
#   check_installed.sh TREE VERSION WORK_DIR BUILT_LV2_BUNDLE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(realpath "$1") version=$2 work=$3 built_bundle=$4
rm -rf "$work" && mkdir -p "$work"
# The plug-in makes its data folder in the work folder, not the machine's.
export TREMOLO_COMMON_DATA=$work/common-data
fail() { echo "check_installed: $*" >&2; exit 1; }

# Runs a program and fails unless it ran and each Tremolo library it loaded
# (at least one) lies in the tree.
run_from_tree() {
  local log=$work/loaded
  rm -f "$log".*
  LD_DEBUG=libs LD_DEBUG_OUTPUT=$log "$@" || fail "$* failed"
  local loaded
  loaded=$(sed -n 's/.*calling init: \(.*tremolo[^/]*\)$/\1/p' "$log".* | sort -u)
  [[ -n $loaded ]] || fail "$1 loaded no Tremolo library"
  while read -r library; do
    [[ $(realpath "$library") == "$tree"/* ]] || fail "$1 loaded $library, from outside $tree"
  done <<<"$loaded"
}

# (a) pkg-config, and nothing of the system's.
pc=$(find "$tree" -name tremolo.pc -path '*/pkgconfig/*')
[[ -n $pc ]] || fail "no tremolo.pc in $tree"
export PKG_CONFIG_LIBDIR=$(dirname "$pc") PKG_CONFIG_PATH=
[[ $(pkg-config --modversion tremolo) == "$version" ]] || fail "tremolo.pc says $(pkg-config --modversion tremolo)"
# pkg-config escapes the spaces of a path as xargs reads them: its output as
# words, one a line.
pc_words() { pkg-config "$@" tremolo | xargs printf '%s\n'; }
libdir=$(pc_words --variable=libdir)
mapfile -t flags < <(pc_words --cflags --libs)
cc -std=c11 -Wall -Wextra -Werror -o "$work/pc_host" "$here/installed_host.c" "${flags[@]}" -Wl,-rpath,"$libdir" -lm
run_from_tree "$work/pc_host" "$(pc_words --variable=plugin)"

# (a) the CMake package.
cmake -S "$here/cmake_host" -B "$work/cmake_host" -DCMAKE_PREFIX_PATH="$tree" \
  -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DTREMOLO_VERSION="$version" >/dev/null || fail "find_package(Tremolo) failed"
cmake --build "$work/cmake_host" >/dev/null || fail "the host of the CMake package did not build"
run_from_tree "$work/cmake_host/installed_host" "$(cat "$work/cmake_host/plugin_path")"

# (b) the LV2 bundle, alone on the search path.
uris=$(LV2_PATH=$tree/lib/lv2 lv2ls)
[[ $uris == $'urn:quorvel:tremolo:mono\nurn:quorvel:tremolo:stereo' ]] || fail "lv2ls found: $uris"
# The minor version as the build derives it (TremoloVersion.cmake): even,
# never 0, growing with major and minor.
IFS=. read -r major minor patch <<<"$version"
bundle=$tree/lib/lv2/tremolo.lv2
for property in "minorVersion $((100 * major + 2 * minor))" "microVersion $patch" \
                "license <http://opensource.org/licenses/MIT>"; do
  [[ $(grep -c "[a-z]*:$property ;" "$bundle/tremolo.ttl") == 2 ]] || fail "the plug-ins lack $property"
done
# Every file of the built bundle, the same but for the stripped module.
built_files=$(cd "$built_bundle" && find . -type f | sort)
[[ $(cd "$bundle" && find . -type f | sort) == "$built_files" ]] ||
  fail "$bundle holds $(cd "$bundle" && find . -type f | sort | tr '\n' ' '), the build $(tr '\n' ' ' <<<"$built_files")"
for file in "$built_bundle"/*.ttl; do
  cmp -s "$file" "$bundle/$(basename "$file")" || fail "$bundle/$(basename "$file") differs from the built one"
done
# Each plug-in's presets as lv2info lists them from a bundle's folder.
listed_presets() {
  LV2_PATH=$1 lv2info "$2" >"$work/lv2info" 2>&1 || fail "lv2info $2 failed in $1"
  ! grep -iE 'error|fail|warn' "$work/lv2info" || fail "lv2info $2 complained in $1"
  sed -n '/^\tPresets:/,/^$/{/^\t  */p}' "$work/lv2info" | sed 's/^[[:space:]]*//' | sort
}
for uri in $uris; do
  presets=$(listed_presets "$tree/lib/lv2" "$uri")
  built_presets=$(listed_presets "$(dirname "$built_bundle")" "$uri")
  [[ $presets == *Gentle* && $presets == "$built_presets" ]] ||
    fail "lv2info $uri lists the presets: $presets; the build has: $built_presets"
done

# (c) the host.
[[ $("$tree/bin/tremolo-host" --version) == "tremolo-host $version" ]] ||
  fail "tremolo-host --version says $("$tree/bin/tremolo-host" --version)"
run_from_tree "$tree/bin/tremolo-host" info >/dev/null
[[ -s $tree/share/man/man1/tremolo-host.1.gz ]] || fail "no manual page"
# (d) the DAW plug-ins, where built: each module exports its format's entry
# point, each JACK program has its manual page.
exports() { nm -D --defined-only "$1" | awk '{ print $3 }'; }
if [[ -d $tree/lib/clap ]]; then
  for name in tremolo-stereo tremolo-mono; do
    grep -qx clap_entry <(exports "$tree/lib/clap/tremolo/$name.clap") || fail "$name.clap exports no clap_entry"
    grep -qx GetPluginFactory <(exports "$tree/lib/vst3/$name.vst3/Contents/x86_64-linux/$name.so") ||
      fail "$name.vst3 exports no GetPluginFactory"
    [[ -x $tree/bin/$name && -s $tree/share/man/man1/$name.1.gz ]] || fail "no JACK program $name with its manual page"
    # The LV2 plug-in's window, which lv2info lists with its module.
    window=$bundle/$name-window.so
    grep -qx lv2ui_descriptor <(exports "$window") || fail "$window exports no lv2ui_descriptor"
    # grep reads to the end: lv2info, cut off by an early exit, would fail the pipe.
    LV2_PATH=$tree/lib/lv2 lv2info "urn:quorvel:tremolo:${name#tremolo-}" | grep -F "Binary: file://$window" >/dev/null ||
      fail "lv2info lists no window $window"
  done
fi
echo "check_installed: $tree holds a working installation of $version"
