#!/usr/bin/env bash
# Makes the web release from the built page folder: a zip that any static host serves as it
# unpacks, the same bytes on every build. package.sh PAGE_FOLDER VERSION OUT_DIR
#   OUT_DIR/holvane-VERSION-web.zip   holvane-VERSION-web/: the page, its script and styles, the
#                                     game's script and WebAssembly, the icon, and licences/
#                                     with the notices of everything in the game (Holvane,
#                                     Bullet, Emscripten's runtime and C and C++ libraries)
# Every time in it is SOURCE_DATE_EPOCH, or else the date of the newest NEWS.md entry.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
page=$1 version=$2 out=$3
top=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
name=holvane-$version-web
# shellcheck source=../scripts/release-files.sh
. "$top/scripts/release-files.sh"
release_epoch "$top"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cp -R "$page" "$work/$name"
zip_file=$(cd "$out" && pwd)/$name.zip
release_zip "$work" "$name" "$zip_file"
echo "$zip_file"
