#!/usr/bin/env bash
# Builds the Debian packages of the checked-out commit from its source package
# (scripts/source-package.sh), the Debian way: dpkg-buildpackage -b, with the build
# dependencies that debian/control names. Prints the game's .deb; its debug-symbol
# package, .buildinfo and .changes lie beside it.
#   scripts/package.sh [--installed] [OUT_DIR]     default OUT_DIR: build-package/
# --installed: install nothing, the build dependencies are there already (the tests call it
# so). DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES are the packager's: nocheck leaves the
# build-time tests out.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
installed=
if [ "${1:-}" = --installed ]; then
  installed=1
  shift
fi
top=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
out=${1:-$top/build-package}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$top"
[ -n "$installed" ] || bash scripts/deps.sh package >&2

dsc=$(bash scripts/source-package.sh "$out")
version=$(basename "$dsc" .dsc)
version=${version#holvane_}
(cd "$out/holvane-${version%-*}" && dpkg-buildpackage -b --no-sign) >&2
ls "$out/holvane_${version}_$(dpkg --print-architecture).deb"
