#!/usr/bin/env bash
# Installs what is missing, builds Holvane with warnings as errors and runs every test: once
# plain (with the valgrind leak checks, the hardening check and the long run), once under
# AddressSanitizer and UndefinedBehaviorSanitizer. Tests that need a window start their own
# private Xvfb on a display number it picks free.
#   scripts/test.sh            everything
#   scripts/test.sh plain      the plain build's tests only
#   scripts/test.sh sanitize   the sanitizer build's tests only
#   scripts/test.sh leaks      the valgrind leak checks only
# CC=clang CXX=clang++ scripts/test.sh builds and tests with Clang instead, in build-*-clang/.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -uo pipefail
cd "$(dirname "$0")/.."
mode=${1:-all}
case $mode in all | plain | sanitize | leaks) ;; *) echo "usage: $0 [all|plain|sanitize|leaks]" >&2; exit 2 ;; esac

# A Clang build (CXX=clang++) also needs Clang and its sanitizer runtimes.
extra=()
[[ ${CXX:-} == *clang* ]] && extra=(clang libclang-rt-dev)
bash scripts/deps.sh test "${extra[@]}" || exit 1
jobs=$(nproc)
# Each compiler builds in its own trees, since CMake keeps the first compiler a tree saw.
suffix=
[[ ${CXX:-} == *clang* ]] && suffix=-clang

# build DIR [cmake options...]
build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOLVANE_WERROR=ON "$@" >/dev/null &&
    cmake --build "$dir" -j"$jobs"
}

status=0
if [ "$mode" = all ] || [ "$mode" = plain ] || [ "$mode" = leaks ]; then
  build "build-test$suffix" -DHOLVANE_SANITIZE=OFF -DHOLVANE_BENCH=ON || exit 1
  filter=()
  [ "$mode" = leaks ] && filter=(-R 'LeakCheck|Valgrind')
  echo "== plain build: build-test$suffix"
  ctest --test-dir "build-test$suffix" --output-on-failure -j"$jobs" "${filter[@]}" || status=1
fi
if [ "$mode" = all ] || [ "$mode" = sanitize ]; then
  build "build-asan$suffix" -DHOLVANE_SANITIZE=ON || exit 1
  echo "== AddressSanitizer and UndefinedBehaviorSanitizer build: build-asan$suffix"
  ctest --test-dir "build-asan$suffix" --output-on-failure -j"$jobs" || status=1
fi
exit $status
