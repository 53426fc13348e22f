#!/usr/bin/env bash
# Makes the release of one commit: scripts/release.sh [--source] [COMMIT [OUT_DIR]] (default
# HEAD, and the current directory). Prints the paths of what it made:
#   holvane-X.Y.Z.tar.xz                       the source, unpacking to holvane-X.Y.Z/ and
#                                              holding exactly the commit's files
#   holvane-X.Y.Z-windows-x86_64.zip           the Windows game, built from that tarball
#   holvane-X.Y.Z-windows-x86_64-setup.exe     and its installer
# --source makes the tarball alone. X.Y.Z is the commit's project(VERSION). Each is the same
# bytes whenever and wherever it is made: git archive dates every entry by the commit and xz
# runs single-threaded with fixed settings; the Windows build maps its paths away and dates its
# files by the release (windows/package.sh). A release commit is tagged vX.Y.Z; a tag given as
# COMMIT must name the version the commit states. The Windows build installs what it needs
# (scripts/deps.sh windows) unless HOLVANE_WINDOWS_SOURCES names the libraries' sources.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
windows=1
if [ "${1:-}" = --source ]; then
  windows=
  shift
fi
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
out=$(cd "$out" && pwd)
tarball=$out/$name.tar.xz
git -C "$top" -c tar.umask=0022 archive --format=tar --prefix="$name/" "$commit" | xz -9 -T1 -c >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
[ -n "$windows" ] || exit 0

# The Windows game, cross-built from the tarball just made, outside any git checkout.
sources=${HOLVANE_WINDOWS_SOURCES:-}
if [ -z "$sources" ]; then
  bash "$top/scripts/deps.sh" windows >&2
  sources=$top/build-windows/sources
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -xJf "$tarball" -C "$work"
{
  cmake -S "$work/$name" -B "$work/build" --toolchain "$work/$name/windows/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "-DHOLVANE_WINDOWS_SOURCES=$sources" &&
    cmake --build "$work/build" --parallel "$(nproc)" --target windows-release
} >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
for made in "$work/build/$name"-windows-x86_64{.zip,-setup.exe}; do
  cp "$made" "$out/"
  echo "$out/$(basename "$made")"
done
