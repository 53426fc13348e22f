#!/usr/bin/env bash
# Installs what is missing, builds Holvane with warnings as errors and runs every test.
# Tests that need a window start their own private Xvfb on a display number it picks free.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOLVANE_WERROR=ON >/dev/null
cmake --build build-test -j"$(nproc)"
ctest --test-dir build-test --output-on-failure -j"$(nproc)"
