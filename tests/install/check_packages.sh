#!/bin/bash
# Checks the packages that scripts/package.sh made: the Debian package's
# control data and contents, what lintian says of it, and, unpacked into a
# scratch root, the same working installation as a staging install; the
# Windows archive's contents.
#   check_packages.sh [BUILD_DIR]   (default build; packages in BUILD_DIR/packages)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/native/CMakeCache.txt")
multiarch=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=lib\///p' "$build/native/CMakeCache.txt")
deb=$build/packages/tremolo_${version}_amd64.deb
zip=$build/packages/tremolo-${version}-win32.zip
work=$build/package-checks
rm -rf "$work" && mkdir -p "$work"
fail() { echo "check_packages: $*" >&2; exit 1; }
# The package's install prefix, as CPack was told it, without its leading /.
prefix=$(sed -n 's/^set(CPACK_PACKAGING_INSTALL_PREFIX "\/\(.*\)")$/\1/p' "$build/native/CPackConfig.cmake")
[[ -n $prefix ]] || fail "no packaging prefix in $build/native/CPackConfig.cmake"

# Every path in the first list must be among the second's.
holds_all() {  # what, expected, listed
  local missing
  missing=$(comm -23 <(sort <<<"$2") <(sort <<<"$3"))
  [[ -z $missing ]] || fail "$1 lacks: $missing"
}

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == tremolo && $(field Version) == "$version" && $(field Architecture) == amd64 ]] ||
  fail "control says $(field Package) $(field Version) $(field Architecture)"
for library in libc6 libstdc++6 libsndfile1 libpugixml1v5; do
  grep -q "\b$library (>=" <<<"$(field Depends)" || fail "Depends lacks $library: $(field Depends)"
done

lib=$prefix/lib/$multiarch
expected_deb="$prefix/bin/tremolo-host
$lib/libtremolo.so.5
$lib/libtremolo.so.$version
$lib/libtremolo_platform.so
$lib/libtremolo_platform.so.5
$lib/libtremolo_platform.so.$version
$lib/pkgconfig/tremolo.pc
$lib/cmake/Tremolo/TremoloConfig.cmake
$lib/cmake/Tremolo/TremoloConfigVersion.cmake
$prefix/lib/lv2/tremolo.lv2/manifest.ttl
$prefix/lib/lv2/tremolo.lv2/tremolo.ttl
$prefix/lib/lv2/tremolo.lv2/tremolo.so
$prefix/include/tremolo/abi_types.h
$prefix/include/tremolo/host_contract.h
$prefix/include/tremolo/tremolo_parameters.h
$prefix/include/tremolo/tremolo_platform.h
$prefix/include/tremolo/tremolo_windows.h
$prefix/include/tremolo/window_messages.h
$prefix/share/tremolo/Tremolo.de.res
$prefix/share/man/man1/tremolo-host.1.gz
$prefix/share/doc/tremolo/changelog.gz
$prefix/share/doc/tremolo/examples/presets.ini
$prefix/share/doc/tremolo/examples/presets.reg
$prefix/share/doc/tremolo/examples/presets.xml
$prefix/share/doc/tremolo/examples/test-signal.wav"
holds_all "$deb" "$expected_deb" "$(dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./||')"

# What lintian may say and why, one tag a line; anything else at warning or
# above fails:
#   no-copyright-file                      no licence has been chosen yet
#   link-to-shared-library-in-wrong-package  one package: hosts link the
#   package-name-doesnt-match-sonames        platform library from it too
#   maintscript-calls-ldconfig             CPack's own scripts (the LV2 module
#                                          lies under usr/lib)
accepted=no-copyright-file,link-to-shared-library-in-wrong-package,package-name-doesnt-match-sonames,maintscript-calls-ldconfig
lintian --fail-on error,warning --suppress-tags "$accepted" "$deb" || fail "lintian objects to $deb"

dpkg -x "$deb" "$work/root"
bash "$here/check_installed.sh" "$work/root/$prefix" "$version" "$work/installed"

expected_zip="tremolo-$version-win32/README.txt
tremolo-$version-win32/bin/Tremolo.dll
tremolo-$version-win32/bin/Tremolo.de.dll
tremolo-$version-win32/bin/tremolo-edit.exe
tremolo-$version-win32/include/tremolo/abi_types.h
tremolo-$version-win32/include/tremolo/host_contract.h
tremolo-$version-win32/include/tremolo/tremolo_parameters.h"
holds_all "$zip" "$expected_zip" "$(unzip -Z1 "$zip")"
echo "check_packages: $(basename "$deb") and $(basename "$zip") hold what they should"
