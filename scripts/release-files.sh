# release-files.sh -- what the release's packagers share (windows/package.sh, web/package.sh):
# one date for every file, and a zip that is the same bytes each time. Sourced, not run.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash

# release_epoch TOP: SOURCE_DATE_EPOCH as given, or else the date of the newest entry of
# TOP/NEWS.md; exported.
release_epoch() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    local released
    released=$(sed -nE 's/^## [0-9.]+ \(([0-9-]+)\)$/\1/p' "$1/NEWS.md" | head -n 1)
    SOURCE_DATE_EPOCH=$(date -u -d "$released" +%s)
  fi
  export SOURCE_DATE_EPOCH
}

# release_zip PARENT NAME ZIP: the folder PARENT/NAME as ZIP, every file dated by the release
# and readable by all; entries in one order, no extra fields (owners, Unix times), no
# directory entries, its DOS times read in UTC.
release_zip() {
  find "$1/$2" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  chmod -R u=rwX,go=rX "$1/$2"
  rm -f "$3"
  (cd "$1" && find "$2" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D -9 "$3" -@)
}
