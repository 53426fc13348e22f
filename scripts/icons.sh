#!/usr/bin/env bash
# Renders the game's icons from app/icons/holvane.svg: the PNGs the desktop entry (48, 128) and
# the web app's manifest (192, 512) use, and the Windows icon that holvane.exe carries. Run after
# changing the drawing.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run librsvg2-bin imagemagick
for size in 48 128 192 512; do
  rsvg-convert -w "$size" -h "$size" app/icons/holvane.svg -o "app/icons/holvane-$size.png"
done
# The sizes Windows shows: the small and large icons, the taskbar's and Explorer's largest.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 32 48 256; do
  rsvg-convert -w "$size" -h "$size" app/icons/holvane.svg -o "$work/$size.png"
done
convert "$work/16.png" "$work/32.png" "$work/48.png" "$work/256.png" app/icons/holvane.ico
