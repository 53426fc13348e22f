#!/usr/bin/env bash
# Builds the Debian package of the checked-out commit into build-package/ and prints its path:
# scripts/package.sh [BUILD_DIR]. Reproducible: every time in it is the commit's (or
# SOURCE_DATE_EPOCH's), and no build path reaches the binary.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}

bash scripts/deps.sh package >&2
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >&2
cmake --build "$dir" -j"$(nproc)" >&2
(cd "$dir" && cpack -G DEB >&2)
ls "$(cd "$dir" && pwd)"/holvane_*.deb
