#!/usr/bin/env bash
# Installs what is missing, builds Holvane with warnings as errors and runs every test: once
# plain (with the valgrind checks, the packaging checks and the long run), once under
# AddressSanitizer and UndefinedBehaviorSanitizer, the Windows game under Wine and the web game
# in Chromium and Firefox. Tests that need a window start their own private Xvfb on a display
# number it picks free.
#   scripts/test.sh            everything
#   scripts/test.sh plain      the plain build's tests only
#   scripts/test.sh sanitize   the sanitizer build's tests only
#   scripts/test.sh leaks      the valgrind leak checks only
#   scripts/test.sh windows    the Windows game's build and tests only
#   scripts/test.sh web        the web game's build and its cases in the browsers only
# CC=clang CXX=clang++ scripts/test.sh builds and tests with Clang instead, in build-*-clang/.
# The builds and test runs are CMakePresets.json's plain and sanitize presets.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
mode=${1:-all}
case $mode in all | plain | sanitize | leaks | windows | web) ;; *) echo "usage: $0 [all|plain|sanitize|leaks|windows|web]" >&2; exit 2 ;; esac

# A Clang build (CXX=clang++) also needs Clang and its sanitizer runtimes, and has its own
# trees, since CMake keeps the first compiler a tree saw.
extra=() suffix=
if [[ ${CXX:-} == *clang* ]]; then
  extra=(clang libclang-rt-dev)
  suffix=-clang
fi
case $mode in
  all) bash scripts/deps.sh windows "${extra[@]}" && bash scripts/deps.sh web ;;
  windows | web) bash scripts/deps.sh "$mode" "${extra[@]}" ;;
  *) bash scripts/deps.sh test "${extra[@]}" ;;
esac
jobs=$(nproc)

trees=()
case $mode in plain | leaks | all) trees+=("plain$suffix") ;; esac
case $mode in sanitize | all) trees+=("sanitize$suffix") ;; esac
case $mode in windows | all) trees+=(windows) ;; esac
case $mode in web | all) trees+=(web) ;; esac
filter=()
[ "$mode" = leaks ] && filter=(-R 'LeakCheck|Valgrind')
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# build PRESET: configures and builds one test tree, its output in the logs.
build() {
  { cmake --preset "$1" && cmake --build --preset "$1" -j"$jobs"; } >"$logs/$1" 2>&1
}
# tests PRESET: that tree's tests.
tests() {
  echo "== the $1 tree's tests (CMakePresets.json)"
  ctest --preset "$1" -j"$jobs" "${filter[@]}"
}

# tree PRESET: builds that tree and runs its tests; a build that fails shows its output.
tree() {
  build "$1" || { echo "== building $1 failed:"; cat "$logs/$1"; return 1; }
  tests "$1"
}

# both PRESET HARNESS: another platform's tree and the native tree of the harness that drives
# its game, built side by side.
both() {
  build "$1" &
  local cross=$!
  build "$2" || { echo "== building $2 failed:"; cat "$logs/$2"; return 1; }
  wait "$cross" || { echo "== building $1 failed:"; cat "$logs/$1"; return 1; }
}

# The Windows part is two trees: holvane.exe cross-built with the tests that run under Wine,
# and the native harness whose end-to-end cases drive that exe. They build side by side and
# test side by side, once both are built. Each run makes its Wine prefix anew.
windows_tree() {
  rm -rf build-windows/wine-prefix
  both windows windows-e2e || return 1
  local cross
  tests windows >"$logs/tests-windows" 2>&1 &
  cross=$!
  local status=0
  tests windows-e2e || status=1
  wait "$cross" || status=1
  cat "$logs/tests-windows"
  return $status
}

# The trees build and test side by side: the tests wait on windows and processes far more
# than they compute. The first tree's tests show as they run, the others' when they are done.
run_tree() {
  case $1 in
    windows) windows_tree ;;
    # The web part: the page built with Emscripten, and the harness whose cases open it in the
    # browsers, which has all the tests.
    web) both web web-e2e && tests web-e2e ;;
    *) tree "$1" ;;
  esac
}
later=()
for t in "${trees[@]:1}"; do
  run_tree "$t" >"$logs/later-$t" 2>&1 &
  later+=("$!")
done
status=0
run_tree "${trees[0]}" || status=1
for i in "${!later[@]}"; do
  wait "${later[$i]}" || status=1
  cat "$logs/later-${trees[$((i + 1))]}"
done
exit $status
