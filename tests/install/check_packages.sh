#!/bin/bash
# Checks the packages that scripts/package.sh made: each Debian package's
# control data and contents, what lintian says of them, and, all unpacked
# into one scratch root, the same working installation as a staging install;
# the Windows archive's contents and line ends.
#   check_packages.sh [BUILD_DIR]   (default build; packages in BUILD_DIR/packages)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/native/CMakeCache.txt"; }
version=$(cache CMAKE_PROJECT_VERSION)
multiarch=$(cache CMAKE_INSTALL_LIBDIR | sed 's|^lib/||')
work=$build/package-checks
rm -rf "$work" && mkdir -p "$work"
fail() { echo "check_packages: $*" >&2; exit 1; }
# What CPack was told: the install prefix (without its leading /) and the
# Debian revision.
cpack_setting() { sed -n "s/^set($1 \"\\(.*\\)\")$/\\1/p" "$build/native/CPackConfig.cmake"; }
prefix=$(cpack_setting CPACK_PACKAGING_INSTALL_PREFIX | sed 's|^/||')
revision=$(cpack_setting CPACK_DEBIAN_PACKAGE_RELEASE)
[[ -n $prefix && -n $revision ]] || fail "no packaging prefix or Debian revision in $build/native/CPackConfig.cmake"
deb_version=$version-$revision
major=${version%%.*}
deb() { echo "$build/packages/${1}_${deb_version}_amd64.deb"; }

# Every path in the first list must be among the second's.
holds_all() {  # what, expected, listed
  local missing
  missing=$(comm -23 <(sort <<<"$2") <(sort <<<"$3"))
  [[ -z $missing ]] || fail "$1 lacks: $missing"
}
# A package's control fields, and its files but for folders.
field() { dpkg-deb --field "$(deb "$1")" "$2"; }
files_of() { dpkg-deb --contents "$(deb "$1")" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||'; }
# A package's Depends must name each of the packages given.
depends_on() {  # package, dependencies (each "name" or "name (= VERSION)")
  local package=$1 dependency
  shift
  for dependency in "$@"; do
    grep -qF -- "$dependency" <<<"$(field "$package" Depends)" ||
      fail "$package does not depend on $dependency: $(field "$package" Depends)"
  done
}

lib=$prefix/lib/$multiarch
doc=$prefix/share/doc
packages=(libtremolo$major libtremolo-dev tremolo-host tremolo-lv2 tremolo-vst3 tremolo-clap tremolo-jack)
for package in "${packages[@]}"; do
  [[ $(field "$package" Package) == "$package" && $(field "$package" Version) == "$deb_version" &&
     $(field "$package" Architecture) == amd64 ]] ||
    fail "$package's control says $(field "$package" Package) $(field "$package" Version) $(field "$package" Architecture)"
  holds_all "$package" "$doc/$package/copyright
$doc/$package/changelog.Debian.gz" "$(files_of "$package")"
  grep -q '^License: Expat$' <(dpkg-deb --fsys-tarfile "$(deb "$package")" | tar -xO "./$doc/$package/copyright") ||
    fail "$package's copyright file names no licence"
done
depends_on "libtremolo$major" libc6 libstdc++6
depends_on libtremolo-dev "libtremolo$major (= $deb_version)"
depends_on tremolo-host "libtremolo$major (= $deb_version)" libsndfile1 libpugixml1v5 libcairo2
# The windows draw with cairo on X11, sharing the platform library.
depends_on tremolo-lv2 libc6 libcairo2 libx11-6 "libtremolo$major (= $deb_version)"
# Their windows link the platform library.
depends_on tremolo-vst3 libc6 libstdc++6 "libtremolo$major (= $deb_version)"
depends_on tremolo-clap libc6 libstdc++6 "libtremolo$major (= $deb_version)"
# The JACK programs open libjack at start, which no linked library tells.
depends_on tremolo-jack libc6 "libjack-jackd2-0 | libjack-0.125" "libtremolo$major (= $deb_version)"

holds_all "libtremolo$major" "$lib/libtremolo.so.$major
$lib/libtremolo.so.$version
$lib/libtremolo_platform.so.$major
$lib/libtremolo_platform.so.$version
$prefix/share/tremolo/Tremolo.de.res" "$(files_of "libtremolo$major")"
holds_all libtremolo-dev "$lib/libtremolo_platform.so
$lib/pkgconfig/tremolo.pc
$lib/cmake/Tremolo/TremoloConfig.cmake
$lib/cmake/Tremolo/TremoloConfigVersion.cmake
$prefix/include/tremolo/abi_types.h
$prefix/include/tremolo/host_contract.h
$prefix/include/tremolo/tremolo_parameters.h
$prefix/include/tremolo/tremolo_platform.h
$prefix/include/tremolo/tremolo_windows.h
$prefix/include/tremolo/window_messages.h" "$(files_of libtremolo-dev)"
holds_all tremolo-host "$prefix/bin/tremolo-host
$prefix/share/man/man1/tremolo-host.1.gz
$doc/tremolo-host/changelog.gz
$doc/tremolo-host/examples/presets.ini
$doc/tremolo-host/examples/presets.reg
$doc/tremolo-host/examples/presets.xml
$doc/tremolo-host/examples/test-signal.wav" "$(files_of tremolo-host)"
# The whole bundle: check_installed.sh compares it with the built one.
holds_all tremolo-lv2 "$prefix/lib/lv2/tremolo.lv2/tremolo.so
$prefix/lib/lv2/tremolo.lv2/tremolo-mono-window.so
$prefix/lib/lv2/tremolo.lv2/tremolo-stereo-window.so" "$(files_of tremolo-lv2)"
holds_all tremolo-vst3 "$prefix/lib/vst3/tremolo-stereo.vst3/Contents/x86_64-linux/tremolo-stereo.so
$prefix/lib/vst3/tremolo-mono.vst3/Contents/x86_64-linux/tremolo-mono.so" "$(files_of tremolo-vst3)"
holds_all tremolo-clap "$prefix/lib/clap/tremolo/tremolo-stereo.clap
$prefix/lib/clap/tremolo/tremolo-mono.clap" "$(files_of tremolo-clap)"
holds_all tremolo-jack "$prefix/bin/tremolo-stereo
$prefix/bin/tremolo-mono
$prefix/share/man/man1/tremolo-stereo.1.gz
$prefix/share/man/man1/tremolo-mono.1.gz" "$(files_of tremolo-jack)"
# The plug-in's common data folder is made by the scripts, not shipped.
for script in postinst postrm; do
  dpkg-deb --ctrl-tarfile "$(deb "libtremolo$major")" | tar -xO "./$script" | grep /var/lib/tremolo >/dev/null ||
    fail "libtremolo$major's $script does not handle /var/lib/tremolo"
done

# lintian may leave notes, each for its reason; anything at warning or above
# fails:
#   binary-has-unneeded-section .comment  CPack's strip keeps the compilers'
#                                         version strings
#   hardening-no-fortify-functions       the plug-in's read, readlink and
#                                         realpath calls write buffers sized
#                                         at run time, which no check covers
#                                         (it is built with _FORTIFY_SOURCE)
#   no-symbols-control-file              the shlibs file asks for this
#                                         version exactly
#   spelling-error-in-binary             words in compiled data
debs=()
for package in "${packages[@]}"; do debs+=("$(deb "$package")"); done
lintian --fail-on error,warning "${debs[@]}" || fail "lintian objects to the packages"

for package_file in "${debs[@]}"; do dpkg -x "$package_file" "$work/root"; done
bash "$here/check_installed.sh" "$work/root/$prefix" "$version" "$work/installed" "$build/native/lv2/bundles/tremolo.lv2"

zip=$build/packages/tremolo-${version}-win32.zip
top=tremolo-$version-win32
holds_all "$zip" "$top/README.txt
$top/LICENSE.txt
$top/bin/Tremolo.dll
$top/bin/Tremolo.de.dll
$top/bin/tremolo-edit.exe
$top/examples/presets.ini
$top/examples/presets.reg
$top/examples/presets.xml
$top/include/tremolo/abi_types.h
$top/include/tremolo/host_contract.h
$top/include/tremolo/tremolo_parameters.h
$top/bin/x64/tremolo-stereo.clap
$top/bin/x64/tremolo-mono.clap
$top/bin/x64/tremolo-stereo.vst3/Contents/x86_64-win/tremolo-stereo.vst3
$top/bin/x64/tremolo-mono.vst3/Contents/x86_64-win/tremolo-mono.vst3" "$(unzip -Z1 "$zip")"
# The plug-ins in x64 are 64-bit Windows modules that import system
# libraries alone (their window's OpenGL among them).
allowed_x64_imports='^(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|shell32|opengl32|msvcrt)\.dll$'
for module in tremolo-stereo.clap tremolo-mono.vst3/Contents/x86_64-win/tremolo-mono.vst3; do
  unzip -p "$zip" "$top/bin/x64/$module" >"$work/module"
  file "$work/module" | grep 'PE32+ executable (DLL).*x86-64' >/dev/null || fail "$module in $zip is $(file -b "$work/module")"
  unexpected=$(x86_64-w64-mingw32-objdump -p "$work/module" | awk '/DLL Name:/ {print tolower($3)}' |
    grep -Ev "$allowed_x64_imports" || true)
  [[ -z $unexpected ]] || fail "$module in $zip imports $unexpected"
done
# Every line of the text files ends in CR LF (the registry file is UTF-16).
for file in README.txt LICENSE.txt examples/presets.ini examples/presets.reg examples/presets.xml; do
  text=$(unzip -p "$zip" "$top/$file" | { if [[ $file == *.reg ]]; then iconv -f UTF-16 -t UTF-8; else cat; fi; })
  lines=$(grep -c '' <<<"$text")
  [[ $lines -gt 1 && $(grep -c $'\r$' <<<"$text") == "$lines" ]] || fail "$file in $zip has lines without CR LF"
done
echo "check_packages: the packages of $deb_version and $(basename "$zip") hold what they should"
