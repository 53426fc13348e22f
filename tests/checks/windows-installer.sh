#!/usr/bin/env bash
# The Windows installer under Wine, as a player would use it: installed silently for the user
# alone, the installed game run from where it went (the seventeen lines, a window titled
# Holvane, status 0 after Escape), then uninstalled, after which no file and no registry key
# of it is left once Windows has restarted (the uninstaller's own copy goes at the restart, as
# on Windows). windows-installer.sh SETUP WINE_PREFIX CONSOLE_FILE
# The prefix is copied, not changed.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
setup=$(readlink -f "$1") shared_prefix=$2 console=$3
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
need wine wineserver wineboot Xvfb openbox xdotool
# Time limits, seconds.
window_seconds=60 exit_seconds=60
work=$(mktemp -d)
# A prefix of this check's own: hard links but for the registry files, which Wine rewrites. It
# lies beside the shared one, since hard links cannot leave its file system.
prefix=$(mktemp -d "$shared_prefix.check-XXXXXX")
server='' manager=''
cleanup() {
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  [ -z "$manager" ] || kill "$manager" 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work" "$prefix"
}
trap cleanup EXIT

cp -al "$shared_prefix/." "$prefix"
for hive in "$prefix"/*.reg; do
  rm "$hive"
  cp "$shared_prefix/$(basename "$hive")" "$hive"
done
export WINEPREFIX=$prefix WINEDEBUG=-all
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
# Under Wine a window's exit waits for a window manager to withdraw it.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
manager=$!

# listing: every file and folder of the Windows side, and every registry line naming the game.
listing() {
  (cd "$WINEPREFIX/drive_c" && find . | LC_ALL=C sort)
  grep -ih holvane "$WINEPREFIX"/*.reg || true
}
listing >"$work/before"

check "the installer runs silently (/S) for the user, status 0" wine "$setup" /S
installed=$(cd "$WINEPREFIX/drive_c" && find . -path '*/AppData/Local/Programs/Holvane' -type d)
game=$WINEPREFIX/drive_c/$installed/holvane.exe
check "holvane.exe in the user's programs ($installed)" test -f "$game"
check "its README, licence and licence notices beside it" test -f "$WINEPREFIX/drive_c/$installed/README.txt" \
  -a -f "$WINEPREFIX/drive_c/$installed/LICENSE.txt" -a -d "$WINEPREFIX/drive_c/$installed/licences"
check "a Start-menu entry" test -n "$(cd "$WINEPREFIX/drive_c" && find . -path '*/Start Menu/Programs/Holvane.lnk')"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Holvane'
check "an entry in the user's installed programs" wine reg query "$key"

# afresh: waits for the Windows of the last program to end. Wine's server lingers a moment after
# its last program has ended, then shuts down, and from then on starts no process that a
# program asks for (STATUS_SHUTDOWN_IN_PROGRESS), as a program that starts straight after
# another but is slow to get going on a loaded machine can find. That fits the uninstaller's
# one failure in CI: it removed nothing and said nothing, as when it can start no copy of
# itself. So each program that follows another here starts Wine's server anew, as the
# installer does.
afresh() {
  wineserver --wait
}

# game_window: the game's window once it is shown, within the limit. Wine's own windows come
# and go meanwhile, and xdotool gives up on the first that goes while it looks (BadWindow), so
# it looks again.
game_window() {
  local deadline=$((SECONDS + window_seconds)) found
  while [ "$SECONDS" -lt "$deadline" ]; do
    found=$(xdotool search --onlyvisible --name '^Holvane$' 2>/dev/null | head -n 1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
  return 1
}

# played: the installed game, its lines, its window and its exit after Escape. Wine's server
# kills a process whose Unix side has not ended a second after its Windows side did (status 137,
# seen here with the whole suite loading the machine), so Mesa's software renderer gets two
# worker threads and no shader cache to write out as the game ends, as in the Wine cases.
played() {
  afresh
  LP_NUM_THREADS=2 MESA_SHADER_CACHE_DISABLE=true wine "$game" >"$work/out" 2>"$work/err" &
  local pid=$! window status=0
  # A game left running would hold the uninstaller's wait for the prefix's programs for ever.
  window=$(game_window) || { kill -9 "$pid"; echo "no window titled Holvane"; cat "$work/err"; return 1; }
  xdotool windowfocus --sync "$window" key Escape
  timeout "$exit_seconds" tail --pid="$pid" -f /dev/null || { kill -9 "$pid"; echo "no exit"; return 1; }
  wait "$pid" || status=$?
  [ "$status" = 0 ] || { echo "exit status $status"; return 1; }
  # The Windows console writes its lines with CRLF.
  cmp <(sed 's/$/\r/' "$console") "$work/out" || { diff <(sed 's/$/\r/' "$console") "$work/out"; return 1; }
}
check "the installed game: the seventeen lines, a window, status 0 after Escape" played

# uninstalled: the uninstaller run silently, in a Windows of its own (afresh); Wine's error
# messages, shown only on a failure, and its status say what it met.
uninstalled() {
  local status=0
  afresh
  WINEDEBUG=err+all wine "$WINEPREFIX/drive_c/$installed/uninstall.exe" /S || status=$?
  [ "$status" = 0 ] || { echo "status $status"; return 1; }
}
check "the uninstaller runs silently, status 0" uninstalled
# The uninstaller runs from a copy of itself, which Windows deletes at its next start.
wineserver --wait
check "Windows restarts" wineboot --restart
wineserver --wait
listing >"$work/after"
check "no file and no registry key of the game is left" diff "$work/before" "$work/after"
exit "$failed"
