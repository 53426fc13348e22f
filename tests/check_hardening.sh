#!/usr/bin/env bash
# Proves from the binary itself that it carries Debian's standard hardening: check_hardening.sh BINARY
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -uo pipefail
binary=$1
. "$(dirname "$0")/checks.sh"

flags=$(readelf -p .GCC.command.line "$binary" 2>/dev/null)
check "position-independent executable" bash -c "readelf -h '$binary' | grep -q 'Type:.*DYN'"
check "stack protector strong (flag)" grep -q -- '-fstack-protector-strong' <<<"$flags"
check "stack protector in use" bash -c "readelf --dyn-syms -W '$binary' | grep -q __stack_chk_fail"
check "_FORTIFY_SOURCE=2 (macro)" bash -c "readelf --debug-dump=macro '$binary' | grep -q '_FORTIFY_SOURCE 2'"
check "read-only relocations" bash -c "readelf -l -W '$binary' | grep -q GNU_RELRO"
check "immediate binding" bash -c "readelf -d -W '$binary' | grep -E -q 'BIND_NOW|FLAGS.*NOW'"
exit $failed
