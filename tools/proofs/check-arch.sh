#!/usr/bin/env bash
# Builds Holvane's Debian source package for other architectures and runs its build-time
# suite there under emulation: tools/proofs/check-arch.sh [ARCH...]   default: arm64 s390x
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
# shellcheck source=proofs.sh
. "$(dirname "$(readlink -f "$0")")/proofs.sh"
proof_start check-arch arch arm64 s390x -- "$@"
arches=("${targets[@]}")
# The host's packages from here on, to compare at the end.
packages() {
  dpkg-query -W -f '${Package}:${Architecture} ${Version} ${Status}\n' | sort
}
before=$(packages)
binfmt=/proc/sys/fs/binfmt_misc
mounted_binfmt='' enabled=()
# What the proof registered with binfmt_misc, and the mount it made, go at the end.
binfmt_cleanup() {
  local entry
  for entry in "${enabled[@]}"; do update-binfmts --disable "$entry" >/dev/null 2>&1 || true; done
  [ -z "$mounted_binfmt" ] || umount "$binfmt" 2>/dev/null || true
}
on_exit binfmt_cleanup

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
subordinate_ids

echo "== the source package"
dsc=$(source_package) || exit 1
echo "   $(basename "$dsc")"

rows=()
status=0
# chroot_for ARCH: a clean chroot tarball of the architecture, trixie's or, when the archive
# cannot give trixie's packages for it (a mirror behind on one architecture), bookworm's.
chroot_for() {
  local release
  for release in trixie bookworm; do
    echo "== $1: a clean $release chroot" >&2
    chroot_tarball "$release" "$1" && return 0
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
  began=$SECONDS built=no
  if log=$(DEB_BUILD_OPTIONS="parallel=$jobs" run_sbuild "$work/$arch" "$chroot" "$arch" "$dsc"); then
    built=yes
  else
    status=1
  fi
  passed=$(ctest_count "$log" ' Passed') skipped=$(ctest_count "$log" '\*\*\*Skipped')
  failed=$(ctest_count "$log" '\*\*\*(Failed|Timeout|Exception)')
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
