#!/usr/bin/env bash
# The web release: release.sh builds the web zip of the checked-out commit twice, each time from
# the source tarball unpacked at a path of its own, a second apart; the two zips are the same
# bytes, SHA256SUMS matches what it made, and the zip holds the page folder a static host
# serves. web-release.sh SOURCE_DIR VERSION LIBRARY_SOURCES [WEB_TREE]
# Given the web tree whose page the web cases ran, and a checkout that holds nothing but its
# commit, that tree's own zip (built from the same files, at another path, before) is the
# second build: then the zip released is also the page that was tested.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
source=$1 version=$2 tree=${4:-}
export HOLVANE_WEB_SOURCES=$3
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
need git xz zip unzip em++
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 ||
  { echo "skipped: not a git checkout, so no commit to release"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=holvane-$version-web
release_once_more "$source" --web "$work" "$tree" "$name.zip"
check "SHA256SUMS names the tarball and the zip, and matches them" \
  sums_match "$work/first" "holvane-$version.tar.xz $name.zip"
listed=$(unzip -Z1 "$work/first/$name.zip" | LC_ALL=C sort | tr '\n' ' ')
expected="$name/graphics.js $name/holvane-192.png $name/holvane-512.png $name/holvane.css $name/holvane.js $name/holvane.svg $name/holvane.wasm $name/holvane.webmanifest $name/index.html $name/licences/bullet.txt $name/licences/emscripten.txt $name/licences/holvane.txt $name/page.js $name/worker.js "
check "the zip holds the page, the app's manifest and icons, the game, the worker and the notices ($listed)" \
  test "$listed" = "$expected"
echo "size:    $name.zip $(stat -c %s "$work/first/$name.zip") bytes"
exit "$failed"
