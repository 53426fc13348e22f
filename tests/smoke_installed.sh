#!/usr/bin/env bash
# The installed game, run as a player would start it, in a private Xvfb: exactly the seventeen
# console lines, a window titled Holvane with its WM_CLASS, status 0 after Escape and nothing
# on standard error. smoke_installed.sh [BINARY [CONSOLE_FILE]]
#   default /usr/games/holvane and the console.txt beside this script
# Needs Xvfb, xdotool and xprop (x11-utils).
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
binary=${1:-/usr/games/holvane}
console=${2:-$(dirname "$(readlink -f "$0")")/console.txt}
# Time limits, seconds.
window_seconds=20 exit_seconds=20
work=$(mktemp -d)
server=
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it takes clients.
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

"$binary" >"$work/out" 2>"$work/err" &
game=$!
window=$(timeout "$window_seconds" xdotool search --sync --onlyvisible --name '^Holvane$' | head -n 1)
[ -n "$window" ] || { echo "no window titled Holvane"; cat "$work/err"; exit 1; }
# The game names its window class just after the window is mapped.
class=
for _ in $(seq 10); do
  class=$(xprop -id "$window" WM_CLASS)
  case $class in *=*) break ;; esac
  sleep 0.1
done
echo "   window: $(xdotool getwindowname "$window"), $class"
case $class in *'"holvane", "Holvane"'*) ;; *) echo "   no WM_CLASS holvane, Holvane"; exit 1 ;; esac
xdotool windowfocus --sync "$window" key Escape
status=0
timeout "$exit_seconds" tail --pid="$game" -f /dev/null || status=timeout
[ "$status" = timeout ] && kill -9 "$game"
wait "$game" || status=$?
echo "   exit status after Escape: $status"
[ "$status" = 0 ] || exit 1
if cmp -s "$console" "$work/out"; then
  echo "   console: the $(wc -l <"$work/out") lines, exactly"
else
  echo "   console differs:"
  diff "$console" "$work/out" || true
  exit 1
fi
[ ! -s "$work/err" ] || { echo "   standard error:"; cat "$work/err"; exit 1; }
