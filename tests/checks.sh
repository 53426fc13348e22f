# checks.sh -- the one-line checks that check_hardening.sh and check_package.sh report with;
# sourced, not run. check WHAT COMMAND... prints ok or MISSING and sets failed=1 on a miss.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
failed=0

check() {
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then
    echo "ok:      $what"
  else
    echo "MISSING: $what"
    failed=1
  fi
}
