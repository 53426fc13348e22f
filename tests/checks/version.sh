#!/usr/bin/env bash
# The version is stated once, in CMakeLists.txt's project(): every file that repeats it (the
# manual page's footer, the AppStream release, the changelogs) must give the same one.
#   version.sh SOURCE_DIR VERSION
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
source=$1 version=$2
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

# first_match FILE REGEX: the first version the regex's group captures in the file.
first_match() {
  sed -nE "s/$2/\\1/p" "$1" | head -n 1
}

check "manual page footer says $version" \
  test "$(first_match "$source/docs/holvane.6" '^\.TH .*"Holvane ([0-9.]+)".*')" = "$version"
check "AppStream's newest release is $version" \
  test "$(first_match "$source/app/invalid.holvane.holvane.metainfo.xml" '.*<release version="([0-9.]+)".*')" = "$version"
check "NEWS.md's newest entry is $version" \
  test "$(first_match "$source/NEWS.md" '^## ([0-9.]+) .*')" = "$version"
# The Debian packaging stays out of the release tarball.
if [ -e "$source/debian/changelog" ]; then
  check "the Debian changelog's newest entry packages $version" \
    test "$(first_match "$source/debian/changelog" '^holvane \(([0-9.]+)-[0-9]+\).*')" = "$version"
fi
exit "$failed"
