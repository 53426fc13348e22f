# checks.sh -- the one-line checks that the shell checks report with; sourced, not run.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
# check WHAT COMMAND... prints ok or MISSING and sets failed=1 on a miss, showing what the
# command printed. need TOOL... ends the check as skipped (77, CTest's skip) naming a missing tool.
# shellcheck shell=bash
# shellcheck disable=SC2034 # read by the scripts that source this one
failed=0

check() {
  local what=$1 output
  shift
  if output=$("$@" 2>&1); then
    echo "ok:      $what"
  else
    echo "MISSING: $what"
    [ -z "$output" ] || printf '%s\n' "$output" | sed 's/^/         /'
    failed=1
  fi
}

# empty TEXT: succeeds when TEXT is empty, else shows it.
empty() {
  [ -z "$1" ] || { echo "$1"; return 1; }
}

# emulation: why this shell runs under emulation (qemu-user: its uname is its own
# architecture, the kernel's is the host's), or nothing when it runs natively; a 32-bit
# userland on its 64-bit kernel runs natively.
emulation() {
  local kernel machine
  kernel=$(cat /proc/sys/kernel/arch 2>/dev/null || true)
  machine=$(uname -m)
  case $kernel/$machine in
    / | x86_64/i?86 | aarch64/arm*) ;;
    *) [ "$kernel" = "$machine" ] || echo "$machine emulated on an $kernel kernel" ;;
  esac
}

need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

# sums_match DIR NAMES: DIR/SHA256SUMS lists exactly the files NAMES (space-separated) and each
# file's SHA-256 matches it.
sums_match() {
  [ "$(cut -c67- "$1/SHA256SUMS" | LC_ALL=C sort)" = "$(tr ' ' '\n' <<<"$2" | LC_ALL=C sort)" ] &&
    (cd "$1" && sha256sum --quiet -c SHA256SUMS)
}

# The developers' cache of built libraries (HACKING.md).
library_cache=${XDG_CACHE_HOME:-$HOME/.cache}/holvane/libraries

# release_into SOURCE FLAG DIR FILE...: scripts/release.sh FLAG makes the release of HEAD in
# DIR, each FILE among what it says it made.
release_into() {
  local source=$1 flag=$2 dir=$3 file
  shift 3
  bash "$source/scripts/release.sh" "$flag" HEAD "$dir" >"$dir.made" || return 1
  for file in "$@"; do grep -qx "$dir/$file" "$dir.made" || return 1; done
}
# made_anew ARGS: release_into ARGS, each library built anew, as a release does, and compared
# with the cache's entry: once the two have come out the same, the entry is marked reproduced
# and later builds take it (what went into it, its key, cannot build other bytes), so each
# library is built anew once per entry.
made_anew() {
  HOLVANE_LIBRARY_CACHE=$library_cache HOLVANE_LIBRARY_REPRODUCE=1 release_into "$@"
}
# from_cache ARGS: release_into ARGS, the libraries taken from the cache, where they were built
# at another path and time (by this run or an earlier one).
from_cache() {
  HOLVANE_LIBRARY_CACHE=$library_cache release_into "$@"
}

# release_twice SOURCE FLAG WORK FILE...: scripts/release.sh FLAG makes the release of HEAD in
# WORK/first (made_anew) and WORK/second (from_cache) side by side, the second started a second
# later, so that a time that leaked into either would differ; checks that each made every
# FILE, and that the two made the same bytes.
release_twice() {
  local source=$1 flag=$2 work=$3 first first_status=0 file
  shift 3
  mkdir -p "$work/first" "$work/second"
  made_anew "$source" "$flag" "$work/first" "$@" 2>"$work/first.log" &
  first=$!
  sleep 1.1
  check "release.sh $flag makes $*, at one path" from_cache "$source" "$flag" "$work/second" "$@"
  # Waited for here: check runs its command in a subshell, which cannot wait for this shell's
  # child.
  wait "$first" || first_status=$?
  # first_built: the first build's status, its output shown when it failed.
  first_built() {
    [ "$first_status" -eq 0 ] || { cat "$work/first.log" "$work/first.made"; return 1; }
  }
  check "and at another, a second earlier" first_built
  for file in "$@"; do
    check "the two $file are the same bytes" cmp "$work/first/$file" "$work/second/$file"
  done
}

# release_once_more SOURCE FLAG WORK BEFORE FILE...: release_twice with a build made before
# as the second: scripts/release.sh FLAG makes the release of HEAD in WORK/first (made_anew),
# and each FILE it made must be the same bytes as the one of that name in the folder BEFORE,
# which a build of the same files made at another path, earlier. With no BEFORE, one that
# lacks a FILE, or a checkout with changes beyond its commit (BEFORE then holds a build of other
# files), it is release_twice.
release_once_more() {
  local source=$1 flag=$2 work=$3 before=$4 file
  shift 4
  [ -n "$before" ] && [ -z "$(git -C "$source" status --porcelain)" ] || before=
  for file in "$@"; do [ -s "$before/$file" ] || before=; done
  if [ -z "$before" ]; then
    release_twice "$source" "$flag" "$work" "$@"
    return
  fi
  mkdir -p "$work/first"
  check "release.sh $flag makes $*, at one path" made_anew "$source" "$flag" "$work/first" "$@"
  for file in "$@"; do
    check "$file is the same bytes as $before/$file, built at another path before" \
      cmp "$work/first/$file" "$before/$file"
  done
}
