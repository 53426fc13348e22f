#!/usr/bin/env bash
# The Windows release: release.sh builds the zip and the installer of the checked-out commit
# twice, each time from the source tarball unpacked at a path of its own, a second apart; the
# two zips and the two installers are the same bytes, and the zip holds what a player needs.
# windows-release.sh SOURCE_DIR VERSION LIBRARY_SOURCES [WINDOWS_TREE]
# Given the Windows tree, which builds holvane.exe as the release does, and a checkout that holds
# nothing but its commit, that tree's own zip and installer (built from the same files, at
# another path, before) are the second build: then the game released is also the one that the
# cases ran under Wine.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
source=$1 version=$2 tree=${4:-}
export HOLVANE_WINDOWS_SOURCES=$3
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
need git xz zip unzip makensis x86_64-w64-mingw32-g++-posix
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 ||
  { echo "skipped: not a git checkout, so no commit to release"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=holvane-$version-windows-x86_64
release_once_more "$source" --windows "$work" "$tree" "$name.zip" "$name-setup.exe"
check "SHA256SUMS names the tarball, the zip and the installer, and matches them" \
  sums_match "$work/first" "holvane-$version.tar.xz $name-setup.exe $name.zip"
listed=$(unzip -Z1 "$work/first/$name.zip" | LC_ALL=C sort | tr '\n' ' ')
expected="$name/LICENSE.txt $name/README.txt $name/holvane.exe $name/licences/bullet.txt $name/licences/freeglut.txt $name/licences/gcc-runtime.txt $name/licences/mingw-w64.txt "
check "the zip holds the game, its README, licence and notices ($listed)" test "$listed" = "$expected"
# stripped: no symbol table left in the exe a player gets.
stripped() {
  unzip -p "$work/first/$name.zip" "$name/holvane.exe" >"$work/holvane.exe"
  x86_64-w64-mingw32-objdump -t "$work/holvane.exe" | grep -q 'no symbols'
}
check "its holvane.exe is stripped" stripped
for made in "$work/first/$name".zip "$work/first/$name-setup.exe"; do
  echo "size:    $(basename "$made") $(stat -c %s "$made") bytes"
done
exit "$failed"
