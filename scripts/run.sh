#!/usr/bin/env bash
# Installs what is missing, builds Holvane and starts it. With no reachable X display it runs
# the game in a private virtual X server instead and saves a screenshot of its window.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh run
# Only the game and the headless run's screenshot tool: no test tools needed.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DHOLVANE_SNAPSHOT=ON >/dev/null
cmake --build build -j"$(nproc)" --target holvane holvane-snapshot

if [ -n "${DISPLAY:-}" ] && timeout 5 xdpyinfo >/dev/null 2>&1; then
  exec build/holvane "$@"
fi

shot=${HOLVANE_SCREENSHOT:-holvane-screenshot.png}
echo "No X display reachable: running Holvane in a private virtual X server for a few seconds."
exec build/tests/support/holvane-snapshot --seconds 5 --out "$shot"
