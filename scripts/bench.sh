#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks and runs them all: each figure of the game
# beside its floor, with the ratio, in one table. Extra arguments go to Google Benchmark
# (for example --benchmark_min_time=1).
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

bash scripts/deps.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)"
build-bench/bench/holvane-bench "$@"
