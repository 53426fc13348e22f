#!/usr/bin/env bash
# Builds the Debian package of the checked-out commit into build-package/ and prints its path:
# scripts/package.sh [--installed]; with --installed (as the tests call it) nothing is
# installed, the build tools must be there already. Reproducible: every time in it is the commit's (or SOURCE_DATE_EPOCH's),
# and no build path reaches the binary.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

[ "${1:-}" = --installed ] || bash scripts/deps.sh package >&2
cmake --preset package >&2
cmake --build --preset package -j"$(nproc)" >&2
(cd build-package && cpack -G DEB >&2)
ls "$PWD"/build-package/holvane_*.deb
