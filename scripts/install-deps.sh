#!/bin/bash
# Installs the Debian packages that building and testing need, when missing.
# usage: install-deps.sh native|all   ("all" adds the Windows cross build and Wine)
set -euo pipefail
scope=${1:-all}

packages=(cmake g++ make pkg-config googletest libgtest-dev libbenchmark-dev libsndfile1-dev libpugixml-dev)
packages+=(libcairo2-dev)  # the host's --plot
packages+=(sox)  # the documented examples of the host, run by the tests
packages+=(lv2-dev lilv-utils sordi liblilv-dev ecasound)  # the LV2 bundle: headers and schemas, lv2apply and lv2info, sord_validate, lilv for the preset test, ecasound
packages+=(libasan8 libubsan1 libtsan2)  # the sanitizer builds
packages+=(dpkg-dev file lintian unzip)  # the packages: dependencies computed, checked, and the Windows archive listed
packages+=(binutils-mingw-w64-i686)  # windres: the language resources, read as data on native too
if [[ $scope == all ]]; then
  packages+=(g++-mingw-w64-i686 wine wine32:i386 fonts-wine xvfb xauth x11-apps x11-utils imagemagick)
  packages+=(clang libclang-rt-14-dev)  # fuzzing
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
