#!/usr/bin/env bash
# Builds Holvane's Debian source package for other architectures and runs its build-time
# suite there under emulation: scripts/check-arch.sh [ARCH...]   default: arm64 s390x
# As root (or it asks sudo); it downloads base systems, so it is not part of the test command.
# For each architecture it makes a clean trixie chroot of that architecture (mmdebstrap; bookworm
# when the archive cannot give trixie's packages for it), in
# which everything, the compiler, Xvfb and Mesa included, runs under qemu-user through
# binfmt_misc, and builds the package there with sbuild in unshare mode, the tests running.
# It leaves the host as it found it: no host package is installed for a foreign architecture,
# the binfmt entries and the binfmt_misc mount it made are removed, and the host's package
# set is compared before and after. Last it prints a table: built, tests passed, failed and
# skipped, and the time, for each architecture. The chroot tarballs and the last build log of
# each architecture stay in $HOLVANE_DEBIAN_CACHE (default /var/cache/holvane-debian).
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
self=$(readlink -f "$0")
[ "$(id -u)" -eq 0 ] || exec sudo "$self" "$@"
cd "$(dirname "$self")/.."
arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(arm64 s390x)
mirror=http://deb.debian.org/debian
cache=${HOLVANE_DEBIAN_CACHE:-/var/cache/holvane-debian}
jobs=$(nproc)

bash scripts/deps.sh arch
# The host's packages from here on, to compare at the end.
packages() {
  dpkg-query -W -f '${Package}:${Architecture} ${Version} ${Status}\n' | sort
}
before=$(packages)

work=$(mktemp -d /var/tmp/holvane-check-arch.XXXXXX)
binfmt=/proc/sys/fs/binfmt_misc
mounted_binfmt='' enabled=()
cleanup() {
  local entry
  for entry in "${enabled[@]}"; do update-binfmts --disable "$entry" >/dev/null 2>&1 || true; done
  [ -z "$mounted_binfmt" ] || umount "$binfmt" 2>/dev/null || true
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
mkdir -p "$cache"

echo "== set-up"
if [ ! -e "$binfmt/status" ]; then
  mount -t binfmt_misc binfmt_misc "$binfmt"
  mounted_binfmt=1
  echo "   mounted binfmt_misc on $binfmt (unmounted at the end)"
fi
# qemu_name ARCH: the name of qemu-user's binfmt entry for a Debian architecture.
qemu_name() {
  case $1 in
    arm64) echo qemu-aarch64 ;;
    armhf | armel) echo qemu-arm ;;
    ppc64el) echo qemu-ppc64le ;;
    amd64) echo qemu-x86_64 ;;
    *) echo "qemu-$1" ;;
  esac
}
for arch in "${arches[@]}"; do
  entry=$(qemu_name "$arch")
  if [ ! -e "$binfmt/$entry" ]; then
    update-binfmts --enable "$entry"
    enabled+=("$entry")
    echo "   registered $entry with binfmt_misc (removed at the end)"
  fi
done
if ! grep -q '^root:' /etc/subuid || ! grep -q '^root:' /etc/subgid; then
  usermod --add-subuids 200000-265535 --add-subgids 200000-265535 root
  echo "   made a subordinate id range for root: 200000-265535 (/etc/subuid, /etc/subgid)"
fi

echo "== the source package"
dsc=$(bash scripts/source-package.sh "$work" 2>"$work/source.log") || { cat "$work/source.log"; exit 1; }
echo "   $(basename "$dsc")"

# count LOG REGEX: how many of CTest's result lines end so.
count() {
  grep -Ec "^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*($2) +[0-9.]+ sec" "$1" || true
}

rows=()
status=0
# chroot_for ARCH: a clean chroot tarball of the architecture, trixie's or, when the archive
# cannot give trixie's packages for it (a mirror behind on one architecture), bookworm's.
# Made under another name first, so that a run that fails leaves no broken chroot behind.
chroot_for() {
  local release path
  for release in trixie bookworm; do
    path=$cache/$release-$1.tar.zst
    if [ ! -s "$path" ]; then
      echo "== $1: a clean $release chroot" >&2
      if ! mmdebstrap --quiet --variant=buildd --architectures="$1" "$release" \
        "${path%.tar.zst}.part.tar.zst" "$mirror" >&2 ||
        ! mv "${path%.tar.zst}.part.tar.zst" "$path"; then
        rm -f "${path%.tar.zst}.part.tar.zst"
        echo "   no $release chroot for $1" >&2
        continue
      fi
      echo "   made $path ($(du -h "$path" | cut -f1))" >&2
    fi
    echo "$path"
    return 0
  done
  return 1
}

for arch in "${arches[@]}"; do
  if ! chroot=$(chroot_for "$arch"); then
    rows+=("$(printf '| %-16s | %-5s | %6s | %6s | %7s | %8s |' "$arch" no - - - -)")
    status=1
    continue
  fi
  release=$(basename "$chroot" "-$arch.tar.zst")
  echo "== $arch ($release): sbuild under emulation, the build-time tests running"
  out=$work/$arch
  mkdir -p "$out"
  began=$SECONDS built=no
  if (cd "$out" && DEB_BUILD_OPTIONS="parallel=$jobs" sbuild --chroot-mode=unshare \
    --chroot="$chroot" --dist=unstable --arch="$arch" --no-run-lintian --no-run-autopkgtest \
    --no-run-piuparts "$dsc") >"$out/sbuild.out" 2>&1; then
    built=yes
  else
    status=1
  fi
  log=$(find "$out" -maxdepth 1 -name "holvane_*_$arch-*.build" | sort | tail -n 1)
  [ -n "$log" ] || log=$out/sbuild.out
  passed=$(count "$log" ' Passed') skipped=$(count "$log" '\*\*\*Skipped')
  failed=$(count "$log" '\*\*\*(Failed|Timeout|Exception)')
  [ "$failed" -eq 0 ] || status=1
  cp "$log" "$cache/holvane-$arch.build"
  if [ "$built" != yes ]; then
    # What each failed test printed, or the end of the log when the build itself failed.
    numbers=$(grep -Eo 'Test +#[0-9]+: .*\*\*\*(Failed|Timeout|Exception)' "$log" |
      sed -E 's/Test +#([0-9]+):.*/\1/' || true)
    for number in $numbers; do grep -E "^$number: " "$log" | tail -40 | sed 's/^/   /'; done
    [ -n "$numbers" ] || tail -30 "$log" | sed 's/^/   /'
    echo "   the whole log: $cache/holvane-$arch.build"
  fi
  echo "   $(grep -Eo '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)"
  # The reasons the skipped tests gave.
  grep -E '^[0-9]+: .*(emulated on an|skipped:)' "$log" | sed -E 's/^[0-9]+: *(skipped: )?/   skipped: /' |
    sort -u || true
  rows+=("$(printf '| %-16s | %-5s | %6s | %6s | %7s | %6s s |' "$arch ($release)" "$built" \
    "$passed" "$failed" "$skipped" "$((SECONDS - began))")")
done

echo "== the host"
if [ "$(packages)" = "$before" ]; then
  echo "   its package set is the same as before ($(wc -l <<<"$before") packages)"
else
  echo "   its package set changed:"
  diff <(echo "$before") <(packages) | sed 's/^/   /' || true
  status=1
fi

echo "== summary"
printf '| %-16s | %-5s | %6s | %6s | %7s | %8s |\n' arch built passed failed skipped time
echo "|------------------|-------|--------|--------|---------|----------|"
printf '%s\n' "${rows[@]}"
exit $status
