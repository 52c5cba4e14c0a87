#!/bin/bash
# Installs the Debian packages that a job needs, when missing.
# usage: install-deps.sh demo|native|all
#   demo    building the library and the host, and running it (scripts/demo.sh)
#   native  also the native tests, the LV2 plug-ins and the packages
#   all     also the Windows cross build, Wine and the fuzz build (scripts/test.sh)
set -euo pipefail
scope=${1:-all}
case $scope in demo | native | all) ;; *) echo "usage: install-deps.sh demo|native|all" >&2; exit 2 ;; esac

packages=(cmake g++ make pkg-config libsndfile1-dev libpugixml-dev)
packages+=(libcairo2-dev)  # the host's --plot
packages+=(binutils-mingw-w64-i686)  # windres: the language resources, read as data on native too
if [[ $scope != demo ]]; then
  packages+=(googletest libgtest-dev libbenchmark-dev)
  packages+=(sox)  # the documented examples of the host, run by the tests
  packages+=(lv2-dev lilv-utils sordi liblilv-dev ecasound)  # the LV2 bundle: headers and schemas, lv2apply and lv2info, sord_validate, lilv for the preset test, ecasound
  packages+=(dpf-source jackd2 libjack-jackd2-dev)  # the DAW plug-ins' framework; a JACK server for the JACK programs' test
  packages+=(libx11-dev libxext-dev xvfb xauth xdotool imagemagick)  # the DAW plug-ins' window; its test under a display of its own, driven by the pointer
  packages+=(libxres-dev)  # what each client of the CLAP window test's display holds, counted after opening and closing it
  packages+=(libasan8 libubsan1 libtsan2)  # the sanitizer builds
  packages+=(dpkg-dev file lintian unzip)  # the packages: dependencies computed, checked, and the Windows archive listed
fi
if [[ $scope == all ]]; then
  packages+=(g++-mingw-w64-i686 wine wine32:i386 fonts-wine xvfb xauth x11-apps x11-utils imagemagick)
  packages+=(g++-mingw-w64-x86-64-posix wine64)  # the 64-bit Windows DAW plug-ins and their test
  packages+=(libgl1-mesa-dri)  # OpenGL without a graphics card, for the Windows window under Wine
  packages+=(clang libclang-rt-14-dev)  # fuzzing
  packages+=(jalv)  # the LV2 bundle in jalv on a JACK transport
  packages+=(ardour)  # the LV2 bundle exported from a session at a tempo by Ardour's headless Lua tool
  packages+=(qtractor)  # the CLAP plug-ins in Qtractor's plug-in scanner
fi

as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi; }
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for package in "${packages[@]}"; do installed "$package" || missing+=("$package"); done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $scope == all ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
fi
apt_get() { as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }
echo "installing: ${missing[*]}"
apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
