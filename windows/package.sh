#!/usr/bin/env bash
# Makes the Windows release from a built holvane.exe: the zip and the installer, each the same
# bytes on every build. package.sh EXE VERSION LIBRARY_SOURCES OUT_DIR
#   OUT_DIR/holvane-VERSION-windows-x86_64.zip        the game to unpack anywhere
#   OUT_DIR/holvane-VERSION-windows-x86_64-setup.exe  its installer
# Both hold the stripped exe, the Windows README, the licence and the licence notices of
# everything linked in (freeglut and Bullet, from LIBRARY_SOURCES, and the MinGW-w64 runtime).
# Every time in them is SOURCE_DATE_EPOCH, or else the date of the newest NEWS.md entry.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
exe=$1 version=$2 libraries=$3 out=$4
top=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
name=holvane-$version-windows-x86_64
# shellcheck source=../scripts/release-files.sh
. "$top/scripts/release-files.sh"
release_epoch "$top"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/$name
mkdir -p "$stage/licences" "$out"

# crlf FILE: the text with Windows line ends, which every Windows editor shows as lines.
crlf() {
  sed 's/\r*$/\r/' "$1"
}
x86_64-w64-mingw32-strip -o "$stage/holvane.exe" "$exe"
crlf "$top/windows/README.txt" >"$stage/README.txt"
crlf "$top/LICENSE" >"$stage/LICENSE.txt"
crlf "$(echo "$libraries"/freeglut-*/COPYING)" >"$stage/licences/freeglut.txt"
crlf "$(echo "$libraries"/bullet-*/LICENSE.txt)" >"$stage/licences/bullet.txt"
# The C runtime and POSIX threads; GCC's runtime libraries (libstdc++, libgcc, libssp) under
# its runtime library exception.
crlf /usr/share/doc/mingw-w64-common/copyright >"$stage/licences/mingw-w64.txt"
crlf /usr/share/doc/gcc-mingw-w64-base/copyright >"$stage/licences/gcc-runtime.txt"
zip_file=$out/$name.zip
release_zip "$work" "$name" "$zip_file"

# The installer deletes each installed file by name; $INSTDIR is the installer's own variable.
files=$work/files.nsh
# shellcheck disable=SC2016
(cd "$stage" && find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|') >"$files"
setup=$out/$name-setup.exe
makensis -V2 -INPUTCHARSET UTF8 "-DVERSION=$version" "-DSTAGE=$stage" \
  "-DICON=$top/app/icons/holvane.ico" "-DFILES=$files" "-DOUTFILE=$setup" \
  "$top/windows/holvane.nsi" >"$work/makensis.log" 2>&1 ||
  { cat "$work/makensis.log"; exit 1; }
echo "$zip_file"
echo "$setup"
