#!/usr/bin/env bash
# Renders the game's PNG icons from app/icons/holvane.svg; run after changing the drawing.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run librsvg2-bin
for size in 48 128; do
  rsvg-convert -w "$size" -h "$size" app/icons/holvane.svg -o "app/icons/holvane-$size.png"
done
