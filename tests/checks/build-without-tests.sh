#!/usr/bin/env bash
# Configures and builds the game with the tests off, GoogleTest and Google Benchmark disabled
# and valgrind out of reach, as on a machine that has only the game's build and run
# dependencies: build-without-tests.sh SOURCE_DIR
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
source=$1
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A PATH that holds every program of this machine but valgrind, and no other place CMake may
# search for programs.
# One ln per folder, not per program: two thousand of them took two CPU-seconds. The second
# folder's programs replace any of the same name in the first.
mkdir "$work/bin"
for folder in /usr/bin /usr/sbin; do
  find "$folder" -mindepth 1 -maxdepth 1 ! -name 'valgrind*' -exec ln -sf -t "$work/bin" {} +
done
hidden="/usr/bin;/bin;/usr/sbin;/sbin;/usr/local/bin;/usr/local/sbin"

# unreachable PROGRAM: PROGRAM is not in the farm's PATH.
unreachable() {
  ! PATH="$work/bin" command -v "$1"
}
no_tests_built() {
  ! find "$work/build" -name '*_test' -type f | grep -q .
}
valgrind_not_found() {
  ! grep -q '^[A-Z_]*:FILEPATH=.*valgrind' "$work/build/CMakeCache.txt"
}
check "valgrind out of reach" unreachable valgrind
check "configures with the tests off" env PATH="$work/bin" \
  cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  "-DCMAKE_IGNORE_PATH=$hidden"
check "builds" env PATH="$work/bin" cmake --build "$work/build" -j"$(nproc)"
check "the game was built" test -x "$work/build/holvane"
check "no test was built" no_tests_built
check "valgrind was not found" valgrind_not_found
exit "$failed"
