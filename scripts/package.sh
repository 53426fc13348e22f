#!/usr/bin/env bash
# Builds the Debian packages of the checked-out commit from its source package, the Debian
# way: the release tarball with debian/ beside it, built by dpkg-buildpackage -b with the
# build dependencies that debian/control names. Prints the game's .deb; its debug-symbol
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

tarball=$(bash scripts/release.sh HEAD "$out")
name=$(basename "$tarball" .tar.xz)
version=${name#holvane-}
# The upstream tarball under the name dpkg-source looks for, and the tree built from it.
ln -sf "$name.tar.xz" "$out/holvane_$version.orig.tar.xz"
rm -rf "${out:?}/$name"
tar -xJf "$tarball" -C "$out"
git archive --prefix=debian/ HEAD:debian | tar -x -C "$out/$name"
(cd "$out/$name" && dpkg-buildpackage -b --no-sign) >&2
ls "$out/holvane_$version"-*_"$(dpkg --print-architecture)".deb
