#!/usr/bin/env bash
# Proves the Debian package installs, runs and purges cleanly on a clean Debian system: for
# each release, makes a fresh root with debootstrap, installs the package there with apt (so
# apt resolves what it declares), runs /usr/games/holvane under Xvfb inside the root, ends it
# with Escape, purges it and shows no file of it is left.
#   scripts/check-install.sh [RELEASE...]    default: bookworm trixie
# Needs root (debootstrap, chroot) and the Debian archive; downloads a base system each time.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || exec sudo "$0" "$@"
releases=("$@")
[ ${#releases[@]} -gt 0 ] || releases=(bookworm trixie)

bash scripts/deps.sh install
work=$(mktemp -d /var/tmp/holvane-install.XXXXXX)
echo "== the package: scripts/package.sh"
deb=$(bash scripts/package.sh 2>"$work/package.log") || { cat "$work/package.log"; exit 1; }
echo "   $(basename "$deb"), sha256 $(sha256sum "$deb" | cut -c1-16)..."
console=$PWD/tests/console.txt
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

# inroot ROOT COMMAND...: runs a command inside the root with a plain environment.
inroot() {
  local root=$1; shift
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

check_release() {
  local release=$1 root=$work/$1
  echo "== $release: a clean root"
  debootstrap --variant=minbase "$release" "$root" >"$work/$release-debootstrap.log" 2>&1 ||
    { tail -20 "$work/$release-debootstrap.log"; return 1; }
  mount -t proc proc "$root/proc" && mounted+=("$root/proc") || return 1
  mount --bind /dev "$root/dev" && mounted+=("$root/dev") || return 1
  mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts") || return 1
  echo "== $release: the X server and the tools that drive it"
  local log=$work/$release-apt.log
  inroot "$root" apt-get update -q >"$log" 2>&1 &&
    inroot "$root" apt-get install -y -q --no-install-recommends xvfb xdotool x11-utils >>"$log" 2>&1 ||
    { tail -20 "$log"; return 1; }
  echo "== $release: apt install ./$(basename "$deb")"
  cp "$deb" "$root/tmp/" || return 1
  inroot "$root" apt-get install -y -q --no-install-recommends "./tmp/$(basename "$deb")" 2>>"$log" |
    grep -E '^(Setting up|Unpacking) ' | sed 's/^/   /' || { tail -20 "$log"; return 1; }
  echo "== $release: /usr/games/holvane under Xvfb"
  inroot "$root" sh -c '
    Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    server=$!
    trap "kill $server 2>/dev/null" EXIT
    export DISPLAY=:7
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    /usr/games/holvane >/tmp/holvane.out 2>/tmp/holvane.err &
    game=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Holvane\$" | head -1)
    [ -n "$window" ] || { echo "no window titled Holvane"; cat /tmp/holvane.err; exit 1; }
    # The game names its window class just after the window is mapped.
    for _ in $(seq 10); do
      class=$(xprop -id "$window" WM_CLASS)
      case $class in *=*) break ;; esac
      sleep 0.1
    done
    echo "   window: $(xdotool getwindowname "$window"), $class"
    sleep 1
    xdotool windowfocus --sync "$window" key Escape
    status=0
    timeout 20 sh -c "while kill -0 $game 2>/dev/null; do sleep 0.1; done" || status=timeout
    wait $game || status=$?
    echo "   exit status after Escape: $status"
    [ "$status" = 0 ]' || return 1
  if cmp -s "$console" "$root/tmp/holvane.out"; then
    echo "   console: the $(wc -l <"$root/tmp/holvane.out") lines, exactly"
  else
    echo "   console differs:"; diff "$console" "$root/tmp/holvane.out"; return 1
  fi
  [ ! -s "$root/tmp/holvane.err" ] || { echo "   standard error:"; cat "$root/tmp/holvane.err"; return 1; }
  echo "== $release: apt purge holvane"
  inroot "$root" apt-get purge -y -q holvane 2>>"$log" | grep -E '^(Removing|Purging) ' |
    sed 's/^/   /' || { tail -20 "$log"; return 1; }
  local left=0 files=0
  while read -r path; do
    files=$((files + 1))
    [ ! -e "$root/$path" ] || { echo "   left behind: /$path"; left=$((left + 1)); }
  done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's#^\./##')
  [ ! -e "$root/usr/share/doc/holvane" ] || { echo "   left behind: /usr/share/doc/holvane"; left=$((left + 1)); }
  [ "$left" -eq 0 ] || return 1
  echo "   no file of the package is left ($files files checked)"
  echo "== $release: passed"
}

status=0
for release in "${releases[@]}"; do check_release "$release" || { echo "== $release: FAILED"; status=1; }; done
exit $status
