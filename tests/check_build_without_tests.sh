#!/usr/bin/env bash
# Configures and builds the game with the tests off, GoogleTest and Google Benchmark disabled
# and valgrind out of reach, as on a machine that has only the game's build and run
# dependencies: check_build_without_tests.sh SOURCE_DIR
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"

# A PATH that holds every program of this machine but valgrind, and no other place CMake may
# search for programs.
mkdir "$work/bin"
for program in /usr/bin/* /usr/sbin/*; do
  case ${program##*/} in valgrind*) continue ;; esac
  ln -sf "$program" "$work/bin/"
done
hidden="/usr/bin;/bin;/usr/sbin;/sbin;/usr/local/bin;/usr/local/sbin"

check "valgrind out of reach" env PATH="$work/bin" bash -c '! command -v valgrind'
check "configures with the tests off" env PATH="$work/bin" \
  cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  "-DCMAKE_IGNORE_PATH=$hidden"
check "builds" env PATH="$work/bin" cmake --build "$work/build" -j"$(nproc)"
check "the game was built" test -x "$work/build/holvane"
check "no test was built" bash -c "! ls '$work/build/tests' 2>/dev/null | grep -q _test"
check "valgrind was not found" bash -c "! grep -q '^[A-Z_]*:FILEPATH=.*valgrind' '$work/build/CMakeCache.txt'"
exit $failed
