#!/usr/bin/env bash
# Installs what is missing, builds Holvane and starts it. With no reachable X display it runs
# the game in a private virtual X server instead and saves a screenshot of its window; only
# then does it install that server and build the screenshot tool.
#   scripts/run.sh [ARGUMENT...]   the desktop game (the arguments go to it)
#   scripts/run.sh web             the web game: builds its page and serves it on 127.0.0.1,
#                                  opens it in the desktop's browser where a display is
#                                  reachable, and otherwise saves a screenshot of the page in
#                                  headless Chromium
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

# display_reachable: whether DISPLAY names an X server that answers.
display_reachable() {
  [ -n "${DISPLAY:-}" ] && command -v xdpyinfo >/dev/null && timeout 5 xdpyinfo >/dev/null 2>&1
}

if [ "${1:-}" = web ]; then
  bash scripts/deps.sh web
  cmake --preset web >/dev/null
  cmake --build --preset web -j"$(nproc)"
  if ! display_reachable; then
    shot=${HOLVANE_SCREENSHOT:-holvane-web-screenshot.png}
    echo "No X display reachable: the page in headless Chromium for a few seconds."
    exec node tools/browser/screenshot.mjs build-web/page "$shot"
  fi
  rm -f build-web/serving
  node tools/browser/serve.mjs build-web/page >build-web/serving &
  server=$!
  trap 'kill "$server"' EXIT
  until [ -s build-web/serving ]; do sleep 0.1; done
  address=$(cat build-web/serving)
  echo "Holvane is served at $address (Ctrl+C ends the server)"
  # The desktop's own browser, or else one of Debian's.
  if command -v xdg-open >/dev/null; then
    xdg-open "$address" || true
  else
    for browser in chromium firefox-esr firefox; do
      command -v "$browser" >/dev/null && { "$browser" "$address" & break; }
    done
  fi
  wait "$server"
fi

bash scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"

if display_reachable; then
  exec build/holvane "$@"
fi

shot=${HOLVANE_SCREENSHOT:-holvane-screenshot.png}
echo "No X display reachable: running Holvane in a private virtual X server for a few seconds."
bash scripts/deps.sh headless
cmake --preset release -DHOLVANE_SCREENSHOT_TOOL=ON >/dev/null
cmake --build build -j"$(nproc)" --target holvane holvane-screenshot
exec build/tools/holvane-screenshot --seconds 5 --out "$shot"
