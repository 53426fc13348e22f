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
rm -rf "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
unset DISPLAY
wineboot --init
# Windows programs draw through X alone: a Wine that has no X display to open would try
# Wayland next and say so on standard error, which Windows itself never does.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >/dev/null
# Nor does a test's session put menu entries and file types on this machine's desktop: Wine
# starts winemenubuilder for that in every session, a tenth of a twenty-run case's time.
wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d '' /f >/dev/null
# wineboot returns before the prefix is written out; the server ends when it is.
wineserver --wait
test -f "$prefix/system.reg"
echo "ok:      a Wine prefix in $prefix ($(wine --version))"
