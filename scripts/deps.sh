#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Holvane need: only the missing ones.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  libbullet-dev freeglut3-dev libgl-dev libglu1-mesa-dev
  # test harness: X client, XTest input, PNG screenshots
  libx11-dev libxtst-dev libpng-dev libgtest-dev
  # a private X server with Mesa's software OpenGL
  xvfb libgl1-mesa-dri
  # leak checks and the hardening check
  valgrind binutils
  # benchmarks
  libbenchmark-dev
  # the Debian package: CPack's dependency scan runs dpkg-shlibdeps and file
  dpkg-dev file
  # tells the run script whether a display is reachable
  x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
# A fresh machine may have empty package lists.
$sudo apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
