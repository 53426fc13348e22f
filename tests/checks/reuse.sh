#!/usr/bin/env bash
# Every file of the project carries its copyright and licence the REUSE way: reuse lint.
#   reuse.sh SOURCE_DIR
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
source=$1
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
need reuse
# Outside a git checkout reuse would also read the build trees, which are not the project's.
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 ||
  { echo "skipped: not a git checkout, so the project's files are not known"; exit 77; }
cd "$source"
exec reuse lint
