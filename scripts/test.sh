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
# The builds and test runs are CMakePresets.json's presets.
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

parts=()
case $mode in plain | leaks | all) parts+=(plain) ;; esac
case $mode in sanitize | all) parts+=(sanitize) ;; esac
case $mode in windows | all) parts+=(windows) ;; esac
case $mode in web | all) parts+=(web) ;; esac
filter=()
[ "$mode" = leaks ] && filter=(-R 'LeakCheck|Valgrind')
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
harness=plain$suffix

# build PRESET: configures and builds one tree, its output in the logs; a build that fails
# shows it. Every tree builds at the normal priority: with the libraries and the compiler cache
# filled by an earlier run each takes a few processor-seconds, and a tree built at a lower one
# beside the plain part's cases on two processors waited minutes for its turn, then ran its
# tests last, alone.
build() {
  { cmake --preset "$1" && cmake --build --preset "$1" -j"$jobs"; } >"$logs/$1" 2>&1 ||
    { echo "== building $1 failed:"; cat "$logs/$1"; return 1; }
}
# tests PRESET [JOBS]: that preset's tests, JOBS at a time (a processor's worth by default).
tests() {
  echo "== the $1 tests (CMakePresets.json)"
  ctest --preset "$1" -j"${2:-$jobs}" "${filter[@]}"
}

# The plain tree holds the harness that drives every platform's game: the Windows and web parts
# run their cases from it too, once it is built. It builds once, beside the other trees, and
# every part that needs it waits for it; the plain part shows its failure.
if [ "$mode" != sanitize ]; then
  { if build "$harness"; then echo 0; else echo 1; fi >"$logs/harness-built"; } \
    >"$logs/harness-output" 2>&1 &
fi
# harness_built: waits for the plain tree's build; fails when it failed.
harness_built() {
  while [ ! -s "$logs/harness-built" ]; do sleep 1; done
  [ "$(cat "$logs/harness-built")" = 0 ]
}

# The Windows part: holvane.exe cross-built with the tests that run under Wine, and the
# end-to-end cases that the plain tree's harness runs against it. Both test runs go side by
# side, once both trees are built. Each run makes its Wine prefix anew.
windows_part() {
  rm -rf build-windows/wine-prefix
  build windows || return 1
  harness_built || { echo "== the Windows game's cases need the plain tree, which did not build"; return 1; }
  local cross status=0
  tests windows >"$logs/tests-windows" 2>&1 &
  cross=$!
  tests "windows-e2e$suffix" || status=1
  wait "$cross" || status=1
  cat "$logs/tests-windows"
  return $status
}

# The trees build and test side by side: the tests wait on windows and processes far more
# than they compute. The first part's tests show as they run, the others' when they are done.
part() {
  case $1 in
    plain)
      harness_built || { cat "$logs/harness-output"; return 1; }
      # Two more at a time than the others: Release.tarball holds a place for most of the run
      # with a whole build and suite of its own, and the minute of input and the valgrind runs
      # mostly wait.
      tests "$harness" $((jobs + 2)) ;;
    sanitize) build "sanitize$suffix" && tests "sanitize$suffix" ;;
    windows) windows_part ;;
    # The web part: the page built with Emscripten, and the web cases in the browsers. Two more
    # at a time than the processors: each engine's cases and Lighthouse mostly wait on the
    # page's frames, and the release's build on its linker, so that the longest of them, one
    # engine's cases, starts at once.
    web)
      build web || return 1
      harness_built || { echo "== the web cases need the plain tree, which did not build"; return 1; }
      tests "web-e2e$suffix" $((jobs + 2)) ;;
  esac
}
later=()
for p in "${parts[@]:1}"; do
  part "$p" >"$logs/later-$p" 2>&1 &
  later+=("$!")
done
status=0
part "${parts[0]}" || status=1
for i in "${!later[@]}"; do
  wait "${later[$i]}" || status=1
  cat "$logs/later-${parts[$((i + 1))]}"
done
# In the Windows or web part alone, a plain tree that did not build shows here.
wait
if [ "${parts[0]}" != plain ] && [ -s "$logs/harness-built" ] && ! harness_built; then
  cat "$logs/harness-output"
fi
exit $status
