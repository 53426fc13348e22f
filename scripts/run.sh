#!/usr/bin/env bash
# Installs what is missing, builds Holvane and starts it. With no reachable X display it runs
# the game in a private virtual X server instead and saves a screenshot of its window; only
# then does it install that server and build the screenshot tool.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

bash scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"

if [ -n "${DISPLAY:-}" ] && timeout 5 xdpyinfo >/dev/null 2>&1; then
  exec build/holvane "$@"
fi

shot=${HOLVANE_SCREENSHOT:-holvane-screenshot.png}
echo "No X display reachable: running Holvane in a private virtual X server for a few seconds."
bash scripts/deps.sh headless
cmake --preset release -DHOLVANE_SCREENSHOT_TOOL=ON >/dev/null
cmake --build build -j"$(nproc)" --target holvane holvane-screenshot
exec build/tools/holvane-screenshot --seconds 5 --out "$shot"
