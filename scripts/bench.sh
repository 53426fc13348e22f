#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks and runs them all: each figure of the game
# beside its floor, with the ratio, in one table. Extra arguments go to Google Benchmark
# (for example --benchmark_min_time=1).
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh test
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOLVANE_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target holvane holvane-bench holvane-frameloop
build-bench/bench/holvane-bench "$@"
