#!/usr/bin/env bash
# Takes a screenshot of the running game in a private virtual X server: scripts/screenshot.sh [FILE]
# (default docs/screenshot.png). The view is turned 20 degrees left so the resting ball shows.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

out=${1:-docs/screenshot.png}
bash scripts/deps.sh headless
cmake --preset release -DHOLVANE_SCREENSHOT_TOOL=ON >/dev/null
cmake --build build -j"$(nproc)" --target holvane holvane-screenshot
turn=()
for _ in $(seq 20); do turn+=(comma); done
build/tools/holvane-screenshot --seconds 3 --out "$out" --keys "${turn[@]}"
