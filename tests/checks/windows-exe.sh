#!/usr/bin/env bash
# Proves from holvane.exe itself that it needs no DLL beside it and carries the hardening a
# Windows executable can: windows-exe.sh EXE. It imports system DLLs only; its headers
# ask for a randomised 64-bit address space and no code run from data; the game's own units
# were compiled with the strong stack protector and _FORTIFY_SOURCE at level 2 or above. As
# with the Linux check, what a build type leaves unprovable (no recorded flags without -g, no
# macros without -g3) is reported unproven and the check skipped (77), never failed.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
exe=$1
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
objdump=x86_64-w64-mingw32-objdump
need "$objdump"
headers=$("$objdump" -p "$exe")
unproven=()

# What every Windows has: the kernel, the window system, OpenGL 1.1 and GLU, sound timers,
# the registry and the C runtime.
system_only() {
  empty "$(grep -o 'DLL Name: .*' <<<"$headers" | cut -d' ' -f3 |
    grep -Eivx '(kernel32|user32|gdi32|opengl32|glu32|winmm|advapi32|msvcrt)\.dll' || true)"
}
check "imports system DLLs only ($(grep -o 'DLL Name: .*' <<<"$headers" | cut -d' ' -f3 | tr '\n' ' '))" system_only
for characteristic in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
  check "$characteristic in the headers" grep -qw "$characteristic" <<<"$headers"
done
check "base relocations, which a randomised base needs" \
  grep -Eq 'Base Relocation Directory \[\.reloc\]' <<<"$headers"

# The game's own units: the C++17 ones (the runtime's are C, or C++ of another standard).
units=$("$objdump" --dwarf=info "$exe" 2>/dev/null | grep DW_AT_producer | grep -- ' -std=c++17' |
  sed 's/$/ /' || true)
if [ -z "$units" ]; then
  unproven+=("stack protector strong: the executable records no compiler flags (build with -g)")
else
  check "stack protector strong (flag, $(wc -l <<<"$units") units)" \
    empty "$(grep -v -- ' -fstack-protector-strong ' <<<"$units" || true)"
fi
symbols=$("$objdump" -t "$exe" 2>/dev/null || true)
check "stack protector linked in" grep -q ' __stack_chk_fail$' <<<"$symbols"
macros=$("$objdump" --dwarf=macro "$exe" 2>/dev/null | grep -o '_FORTIFY_SOURCE [0-9]' | sort -u || true)
if [ -n "$macros" ]; then
  check "_FORTIFY_SOURCE=2 or above (macro)" grep -Eq '_FORTIFY_SOURCE [23]' <<<"$macros"
else
  unproven+=("_FORTIFY_SOURCE: no macro information (build with -g3)")
fi

[ "$failed" -eq 0 ] || exit 1
if [ ${#unproven[@]} -gt 0 ]; then
  printf 'unproven: %s\n' "${unproven[@]}"
  exit 77
fi
exit 0
