#!/usr/bin/env bash
# Makes the release tarball of one commit: scripts/release.sh [COMMIT [OUT_DIR]] (default HEAD,
# and the current directory). Prints the tarball's path. holvane-X.Y.Z.tar.xz, X.Y.Z from the
# commit's project(VERSION), unpacks to holvane-X.Y.Z/ and holds exactly the commit's files; it
# is the same bytes whenever and wherever it is made, since git archive dates every entry by
# the commit and xz runs single-threaded with fixed settings. A release commit is tagged
# vX.Y.Z; a tag given as COMMIT must name the version the commit states.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
commit=${1:-HEAD}
out=${2:-.}
top=$(cd "$(dirname "$0")/.." && pwd)
git -C "$top" rev-parse --verify -q "$commit^{commit}" >/dev/null ||
  { echo "release.sh: no commit $commit" >&2; exit 1; }
version=$(git -C "$top" show "$commit:CMakeLists.txt" |
  sed -nE 's/^project\(holvane VERSION ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p')
[ -n "$version" ] || { echo "release.sh: no project(VERSION) in $commit" >&2; exit 1; }
case $commit in
  v[0-9]*) [ "$commit" = "v$version" ] ||
    { echo "release.sh: tag $commit names another version than $version" >&2; exit 1; } ;;
esac
name=holvane-$version
tarball=$(cd "$out" && pwd)/$name.tar.xz
git -C "$top" -c tar.umask=0022 archive --format=tar --prefix="$name/" "$commit" | xz -9 -T1 -c >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
