#!/usr/bin/env bash
# Makes a new Wine prefix for the Windows cases: wine-prefix.sh DIR. Whatever was there is
# removed first, so every run of the suite starts from a prefix of its own. No display: Wine
# makes its prefix without one, and shows nothing.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
prefix=$1
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
need wine wineboot wineserver
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
unset DISPLAY

# Making a prefix takes Wine some 11 processor-seconds. Each is a copy of one made once for
# this Wine and this script and kept in the developers' cache (HACKING.md), where nothing
# runs in it; a new Wine or a changed script makes a new one, and the older ones go. Wine's
# programs, libraries and tables, most of its seven hundred megabytes, are hard links to the
# entry's (a whole copy took ten processor-seconds): Wine only reads them. The rest, the
# registry and the .ini files that Wine may write in place, is copied.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/holvane/wine-prefix
key=$(printf '%s\n' "$(wine --version)" "$(sha256sum <"$0")" | sha256sum | cut -c1-16)

# make_prefix DIR: a prefix made anew in DIR.
make_prefix() {
  rm -rf "$1"
  export WINEPREFIX=$1
  wineboot --init
  # Windows programs draw through X alone: a Wine that has no X display to open would try
  # Wayland next and say so on standard error, which Windows itself never does.
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >/dev/null
  # Nor does a test's session put menu entries and file types on this machine's desktop: Wine
  # starts winemenubuilder for that in every session, a tenth of a twenty-run case's time.
  wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d '' /f >/dev/null
  # wineboot returns before the prefix is written out; the server ends when it is.
  wineserver --wait
  test -f "$1/system.reg"
}

# The entry is made under a name of its own and renamed into place once whole, so another
# clone's suite never copies a half-made one.
if [ ! -f "$cache/$key/system.reg" ]; then
  mkdir -p "$cache"
  find "$cache" -mindepth 1 -maxdepth 1 ! -name "$key*" -exec rm -rf {} +
  make_prefix "$cache/$key.$$"
  mv -T "$cache/$key.$$" "$cache/$key" 2>/dev/null || rm -rf "$cache/$key.$$"
fi
rm -rf "$prefix"
# Hard links cannot leave the cache's file system: a tree on another one gets a whole copy.
cp -al "$cache/$key" "$prefix" 2>/dev/null || { rm -rf "$prefix" && cp -a "$cache/$key" "$prefix"; }
find "$prefix" -type f ! -regex '.*\.\(dll\|exe\|drv\|sys\|ocx\|cpl\|acm\|nls\|tlb\|ds\|msstyles\)' \
  -exec sh -c 'for file; do cp -p "$file" "$file.copy" && mv -f "$file.copy" "$file"; done' _ {} +
echo "ok:      a Wine prefix in $prefix ($(wine --version))"
