#!/usr/bin/env bash
# Every shell script of the project passes shellcheck at its default severity.
#   tests/checks/shellcheck.sh SOURCE_DIR
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
source=$1
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
need shellcheck
cd "$source"
# The scripts: *.sh, and files whose first line runs a shell, outside the build trees and the
# npm packages the harness installs.
mapfile -t scripts < <(find . -path './build*' -prune -o -path ./.git -prune \
  -o -name node_modules -prune -o -type f \
  \( -name '*.sh' -o -path './.ci/*' -o -path './debian/tests/*' \) -print | sort)
for file in "${scripts[@]}"; do
  case $file in *.sh) ;; *) head -n 1 "$file" | grep -Eq '^#!.*(ba|da)?sh' || continue ;; esac
  checked+=("$file")
done
echo "shellcheck on ${#checked[@]} scripts"
exec shellcheck -x "${checked[@]}"
