#!/usr/bin/env bash
# Installs what is missing, builds Holvane with warnings as errors and runs every test: once
# plain (with the valgrind checks, the packaging checks and the long run), once under
# AddressSanitizer and UndefinedBehaviorSanitizer. Tests that need a window start their own
# private Xvfb on a display number it picks free.
#   scripts/test.sh            everything
#   scripts/test.sh plain      the plain build's tests only
#   scripts/test.sh sanitize   the sanitizer build's tests only
#   scripts/test.sh leaks      the valgrind leak checks only
# CC=clang CXX=clang++ scripts/test.sh builds and tests with Clang instead, in build-*-clang/.
# The builds and test runs are CMakePresets.json's plain and sanitize presets.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
mode=${1:-all}
case $mode in all | plain | sanitize | leaks) ;; *) echo "usage: $0 [all|plain|sanitize|leaks]" >&2; exit 2 ;; esac

# A Clang build (CXX=clang++) also needs Clang and its sanitizer runtimes, and has its own
# trees, since CMake keeps the first compiler a tree saw.
extra=() suffix=
if [[ ${CXX:-} == *clang* ]]; then
  extra=(clang libclang-rt-dev)
  suffix=-clang
fi
bash scripts/deps.sh test "${extra[@]}"
jobs=$(nproc)

# build PRESET: configures and builds one test tree.
build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j"$jobs"
}

status=0
if [ "$mode" != sanitize ]; then
  build "plain$suffix"
  filter=()
  [ "$mode" = leaks ] && filter=(-R 'LeakCheck|Valgrind')
  echo "== plain build: build-test$suffix"
  ctest --preset "plain$suffix" -j"$jobs" "${filter[@]}" || status=1
fi
if [ "$mode" = all ] || [ "$mode" = sanitize ]; then
  build "sanitize$suffix"
  echo "== AddressSanitizer and UndefinedBehaviorSanitizer build: build-asan$suffix"
  ctest --preset "sanitize$suffix" -j"$jobs" || status=1
fi
exit $status
