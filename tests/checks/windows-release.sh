#!/usr/bin/env bash
# The Windows release: release.sh builds the zip and the installer of the checked-out commit
# twice, each time from the source tarball unpacked at a path of its own, a second apart; the
# two zips and the two installers are the same bytes, and the zip holds what a player needs.
# windows-release.sh SOURCE_DIR VERSION LIBRARY_SOURCES
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
source=$1 version=$2
export HOLVANE_WINDOWS_SOURCES=$3
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
need git xz zip unzip makensis x86_64-w64-mingw32-g++-posix
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 ||
  { echo "skipped: not a git checkout, so no commit to release"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=holvane-$version-windows-x86_64
mkdir "$work/first" "$work/second"

# release_into DIR: the release of HEAD in DIR, the Windows files under their names.
release_into() {
  bash "$source/scripts/release.sh" HEAD "$1" >"$1.made" &&
    grep -qx "$1/$name.zip" "$1.made" && grep -qx "$1/$name-setup.exe" "$1.made"
}
# The two builds run side by side, the second started a second later: a time that leaked into
# either would differ.
release_into "$work/first" 2>"$work/first.log" &
first=$!
sleep 1.1
check "release.sh makes $name.zip and $name-setup.exe, at one path" release_into "$work/second"
# Waited for here: check runs its command in a subshell, which cannot wait for this shell's
# child.
first_status=0
wait "$first" || first_status=$?
# first_built: the first build's status, its output shown when it failed.
first_built() {
  [ "$first_status" -eq 0 ] || { cat "$work/first.log" "$work/first.made"; return 1; }
}
check "and at another, a second earlier" first_built
check "the two zips are the same bytes" cmp "$work/first/$name.zip" "$work/second/$name.zip"
check "the two installers are the same bytes" cmp "$work/first/$name-setup.exe" "$work/second/$name-setup.exe"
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
