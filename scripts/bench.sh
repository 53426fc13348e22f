#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks and runs them all: each figure of the game
# beside its floor, with the ratio, in one table. Extra arguments go to Google Benchmark
# (for example --benchmark_min_time=1).
#   scripts/bench.sh web [ROUNDS [SECONDS]]   the web game's instead (bench/web/web.mjs): its
#                                             download, its start, its frame against the
#                                             replay of its own frame and Lighthouse's runs,
#                                             in headless Chromium
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

if [ "${1:-}" = web ]; then
  shift
  bash scripts/deps.sh web
  cmake --preset web >/dev/null
  cmake --build --preset web -j"$(nproc)" >/dev/null
  exec node bench/web/web.mjs build-web/page "$@"
fi

bash scripts/deps.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)"
build-bench/bench/holvane-bench "$@"
