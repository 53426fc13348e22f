#!/usr/bin/env bash
# Makes the Debian source package of the checked-out commit in OUT_DIR and prints its .dsc:
# the release tarball as the upstream tarball, debian/ from the commit beside it, and the
# unpacked tree (OUT_DIR/holvane-X.Y.Z) that dpkg-source built it from. scripts/source-package.sh OUT_DIR
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
out=$(cd "$1" && pwd)
cd "$(dirname "$(readlink -f "$0")")/.."
tarball=$(bash scripts/release.sh --source HEAD "$out")
name=$(basename "$tarball" .tar.xz)
# The upstream tarball under the name dpkg-source looks for (a copy, so that tools that copy
# the source package, reprotest among them, take the tarball along), and the tree made from it.
cp "$tarball" "$out/holvane_${name#holvane-}.orig.tar.xz"
rm -rf "${out:?}/$name"
tar -xJf "$tarball" -C "$out"
# The commit's debian tree: the release tarball's export-ignore leaves debian/ out of it.
git archive --prefix=debian/ HEAD:debian | tar -x -C "$out/$name"
(cd "$out" && dpkg-source -b "$name") >&2
ls "$out"/holvane_"${name#holvane-}"-*.dsc
