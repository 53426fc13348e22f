#!/usr/bin/env bash
# Proves the Debian package installs, runs and purges cleanly on a clean Debian system: for
# each release, makes a fresh root with debootstrap, installs the package there with apt (so
# apt resolves what it declares), runs /usr/games/holvane under Xvfb inside the root, ends it
# with Escape, purges it and shows no file of it is left.
#   tools/proofs/check-install.sh [RELEASE...]    default: bookworm trixie
# Needs root (debootstrap, chroot) and the Debian archive; downloads a base system each time.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
# shellcheck source=proofs.sh
. "$(dirname "$(readlink -f "$0")")/proofs.sh"
proof_start check-install install bookworm trixie -- "$@"
echo "== the package: scripts/package.sh"
deb=$(bash scripts/package.sh 2>"$work/package.log") || { cat "$work/package.log"; exit 1; }
echo "   $(basename "$deb"), sha256 $(sha256sum "$deb" | cut -c1-16)..."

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
  mount_in -t proc proc "$root/proc" || return 1
  mount_in --bind /dev "$root/dev" || return 1
  mount_in --bind /dev/pts "$root/dev/pts" || return 1
  echo "== $release: the X server and the tools that drive it"
  local log=$work/$release-apt.log
  if ! inroot "$root" apt-get update -q >"$log" 2>&1 ||
    ! inroot "$root" apt-get install -y -q --no-install-recommends xvfb xdotool x11-utils >>"$log" 2>&1; then
    tail -20 "$log"
    return 1
  fi
  echo "== $release: apt install ./$(basename "$deb")"
  cp "$deb" "$root/tmp/" || return 1
  inroot "$root" apt-get install -y -q --no-install-recommends "./tmp/$(basename "$deb")" 2>>"$log" |
    grep -E '^(Setting up|Unpacking) ' | sed 's/^/   /' || { tail -20 "$log"; return 1; }
  echo "== $release: /usr/games/holvane under Xvfb"
  cp debian/tests/smoke tests/data/console.txt "$root/tmp/"
  inroot "$root" bash /tmp/smoke /usr/games/holvane /tmp/console.txt || return 1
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
for release in "${targets[@]}"; do check_release "$release" || { echo "== $release: FAILED"; status=1; }; done
exit $status
