#!/usr/bin/env bash
# Proves from the binary itself that it carries Debian's standard hardening, in any build type:
# hardening.sh BINARY. A property the binary cannot show (no recorded compiler flags,
# no macro information) is reported unproven, and with no property missing the check is then
# skipped (77), never failed, so a packager's choice of build type cannot fail it.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
binary=$1
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
need readelf

# The compiler flags the binary records, one line per compilation unit: with
# -frecord-gcc-switches in .GCC.command.line (Clang's whole command line), else GCC's in its
# debug information (DW_AT_producer; Clang's names only its version there).
units=$(readelf -p .GCC.command.line "$binary" 2>/dev/null | grep -E '^ *\[' | sed 's/$/ /' || true)
if [ -z "$units" ]; then
  units=$(readelf --debug-dump=info "$binary" 2>/dev/null | grep DW_AT_producer |
    grep -E 'GNU C.* -' | sed 's/$/ /' || true)
fi
machine=$(readelf -h "$binary" | sed -n 's/^ *Machine: *//p')
unproven=()

# every_unit_has REGEX: no unit lacks a flag that matches.
every_unit_has() {
  ! grep -Ev -- " $1 " <<<"$units" | grep -q .
}

# by_flag WHAT REGEX: every unit was compiled with a flag that matches; unproven when no unit
# records its flags.
by_flag() {
  if [ -z "$units" ]; then
    unproven+=("$1: the binary records no compiler flags (build with -g)")
  else
    check "$1 (flag)" every_unit_has "$2"
  fi
}

# shows WHAT READELF_OPTIONS REGEX: readelf's view of the binary matches.
shows() {
  local what=$1 options=$2 regex=$3
  # shellcheck disable=SC2086 # the options are words
  check "$what" grep -Eq -- "$regex" <(readelf $options -W "$binary")
}

shows "position-independent executable" -h 'Type:.*DYN'
by_flag "stack protector strong" -fstack-protector-strong
shows "stack protector in use" --dyn-syms __stack_chk_fail
by_flag "stack clash protection" -fstack-clash-protection
case $machine in
  *X86-64* | *80386*) by_flag "control-flow protection" "-fcf-protection(=full)?" ;;
  *) echo "n/a:     control-flow protection ($machine has none)" ;;
esac
# The level from the macro information (-g3), or any fortified call imported.
macros=$(readelf --debug-dump=macro "$binary" 2>/dev/null | grep -o '_FORTIFY_SOURCE [0-9]' | sort -u || true)
if [ -n "$macros" ]; then
  check "_FORTIFY_SOURCE=2 or above (macro)" grep -Eq '_FORTIFY_SOURCE [23]' <<<"$macros"
elif readelf --dyn-syms -W "$binary" | grep -q '__[a-z_]*_chk@'; then
  echo "ok:      _FORTIFY_SOURCE (fortified calls imported)"
else
  unproven+=("_FORTIFY_SOURCE: no macro information (build with -g3) and no fortified call imported")
fi
shows "read-only relocations" -l GNU_RELRO
shows "immediate binding" -d 'BIND_NOW|FLAGS.*NOW'

[ "$failed" -eq 0 ] || exit 1
if [ ${#unproven[@]} -gt 0 ]; then
  printf 'unproven: %s\n' "${unproven[@]}"
  exit 77
fi
exit 0
