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

need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}
