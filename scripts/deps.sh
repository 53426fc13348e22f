#!/usr/bin/env bash
# Installs the Debian packages one use of Holvane needs, only the missing ones:
#   scripts/deps.sh run        build the game and run it on a display
#   scripts/deps.sh headless   the above, and the headless run: a private X server and the
#                              screenshot tool's libraries
#   scripts/deps.sh package    build the game, and what CPack needs to make the Debian package
#   scripts/deps.sh test       everything the tests and benchmarks need
#   scripts/deps.sh install    what scripts/check-install.sh needs to make a Debian root
# Further package names after the use are installed too.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
use=${1:-run}
shift || true

build=(cmake g++ make pkg-config libbullet-dev freeglut3-dev libgl-dev libglu1-mesa-dev libx11-dev)
# x11-utils' xdpyinfo tells whether a display is reachable.
run=("${build[@]}" x11-utils)
# A private X server with Mesa's software OpenGL, and the screenshot tool's XTest input and
# PNG writing.
headless=("${run[@]}" xvfb libgl1-mesa-dri libxtst-dev libpng-dev)
# CPack's dependency scan runs dpkg-shlibdeps and file.
package=("${build[@]}" dpkg-dev file)
test=(
  "${headless[@]}" "${package[@]}"
  libgtest-dev libbenchmark-dev
  # leak checks (with the C library's symbols, which valgrind's checks of its calls need) and
  # the hardening check
  valgrind libc6-dbg binutils
  # Debian's own checkers of the package, the build log, the licences and the scripts
  lintian desktop-file-utils appstream groff-base man-db blhc reuse shellcheck
  # the release tarball
  git xz-utils
)
case $use in
  run) packages=("${run[@]}") ;;
  headless) packages=("${headless[@]}") ;;
  package) packages=("${package[@]}") ;;
  test) packages=("${test[@]}") ;;
  install) packages=("${package[@]}" debootstrap) ;;
  *) echo "usage: $0 [run|headless|package|test|install] [package...]" >&2; exit 2 ;;
esac
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# A fresh machine may have empty package lists.
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
