#!/usr/bin/env bash
# Runs a test binary under valgrind's leak check with no suppressions at all: any leak of the
# given kinds, or any memory error, fails. leaks.sh KINDS BINARY
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
kinds=$1 binary=$2
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
need valgrind
emulated=$(emulation)
[ -z "$emulated" ] || { echo "skipped: $emulated: valgrind cannot run under emulation"; exit 77; }
exec valgrind --leak-check=full --show-leak-kinds="$kinds" --errors-for-leak-kinds="$kinds" \
  --error-exitcode=99 "$binary"
