#!/usr/bin/env bash
# A packager's build: Debian's flags from dpkg-buildflags, configured as debhelper does (build
# type None, CPPFLAGS folded into CXXFLAGS). Every one of dpkg's flags must be on every compile
# and link line, no flag may stand twice on one, and blhc, Debian's build-log hardening
# checker, must find nothing in the verbose log. packager-flags.sh SOURCE_DIR
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
source=$1
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
need dpkg-buildflags blhc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# As dpkg-buildpackage runs it: in the source tree, which its file-prefix-map names.
eval "$(cd "$source" && dpkg-buildflags --export=sh)"
# shellcheck disable=SC2153 # exported by dpkg-buildflags just above
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
log=$work/build.log
check "configures with build type None" \
  cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF
# build_logged: the verbose build into the log, shown when it fails.
build_logged() {
  cmake --build "$work/build" -j"$(nproc)" --verbose >"$log" 2>&1 || { cat "$log"; return 1; }
}
check "builds" build_logged

# The compiler's command lines: compiles (-c) and links of executables.
compiles=$(grep -E '^[^ ]*(c\+\+|g\+\+|clang\+\+) .* -c ' "$log" || true)
links=$(grep -E '^[^ ]*(c\+\+|g\+\+|clang\+\+) ' "$log" | grep -v ' -c ' || true)
check "compile lines found" test -n "$compiles"
check "link lines found" test -n "$links"

# repeated LINES: the options that stand twice on one line (not -isystem, whose path follows).
repeated() {
  while read -r line; do
    tr ' ' '\n' <<<"$line" | grep -E '^-' | grep -v '^-isystem$' | sort | uniq -d
  done <<<"$1" | sort -u
}
# absent LINES FLAGS...: the flags that some line lacks.
absent() {
  local lines=$1 flag
  shift
  for flag in "$@"; do
    while read -r line; do
      grep -qF -- " $flag " <<<" $line " || { echo "$flag"; break; }
    done <<<"$lines"
  done
}
# none WHAT FOUND: a check that nothing was found, showing what was.
none() {
  check "$1" empty "$2"
}
# shellcheck disable=SC2086 # dpkg's flags are words
{
  none "no flag twice on a compile line" "$(repeated "$compiles")"
  none "no flag twice on a link line" "$(repeated "$links")"
  none "every CXXFLAGS and CPPFLAGS flag on every compile line" "$(absent "$compiles" $CXXFLAGS)"
  none "every LDFLAGS flag on every link line" "$(absent "$links" $LDFLAGS)"
}
echo "a compile line: $(head -n 1 <<<"$compiles")"
# blhc reads a log from the line where dpkg-buildpackage names the host architecture on, and
# matches a parallel build's interleaved lines within the window that DEB_BUILD_OPTIONS gives.
{
  echo "DEB_BUILD_OPTIONS=parallel=$(nproc)"
  echo "dpkg-buildpackage: info: host architecture $(dpkg --print-architecture)"
  cat "$log"
} >"$work/blhc.log"
# blhc knows GCC's command lines only.
if grep -Eq '^[^ ]*clang\+\+ ' <<<"$compiles"; then
  echo "n/a:     blhc (it reads GCC's build logs only; this is Clang's)"
else
  check "blhc finds nothing" blhc --line-numbers "$work/blhc.log"
fi
exit "$failed"
