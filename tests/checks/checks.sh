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
