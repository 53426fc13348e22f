#!/usr/bin/env bash
# The keys the player's documents name are the console's key list: the manual page, README.md,
# the Windows README and the web page each list the same keys, and the manual page counts the console's
# lines rightly. keys.sh SOURCE_DIR
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
source=$1
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
console=$source/tests/data/console.txt

# Each list is one key a line, sorted, in the manual page's names: the turn keys as the
# characters they type unshifted, Space and Escape spelled out.
normal() {
  sed -e 's/^<$/,/; s/^>$/./; s/^SPACEBAR$/Space/I; s/^space$/Space/; s/^ESC$/Escape/; s/^Esc$/Escape/' |
    LC_ALL=C sort
}
from_console() {
  sed -nE 's/^[A-Za-z ]+: (.+)$/\1/p' "$console" | normal
}
# The manual page's CONTROLS: the tag line under each .TP or .TQ.
from_manual() {
  sed -n '/^\.SH CONTROLS/,/^\.S[HS] /p' "$source/docs/holvane.6" |
    awk '/^\.T[PQ]/ { tag = 1; next } tag && /^\.B / { print $2 } { tag = 0 }' | normal
}
# README.md's key table: the first column, keys split at " / ", the mouse left out.
from_readme() {
  sed -n '/^| Key | Does |$/,/^$/p' "$source/README.md" | tail -n +3 |
    cut -d'|' -f2 | tr -d '`' | sed 's| / |\n|g; s/^ *//; s/ *$//' | grep -vx 'mouse' | grep . | normal
}
# The Windows README's Keys: two spaces, the keys, then their meaning.
from_windows_readme() {
  sed -n '/^Keys$/,/^$/p' "$source/windows/README.txt" | sed -nE 's/^  (\S+( \/ \S+)?)  +.*/\1/p' |
    sed 's| / |\n|g' | grep -vx 'mouse' | normal
}
# The web page's key table: each row's header, keys split at " / ", the mouse left out.
from_web_page() {
  sed -nE 's|.*<tr><th>([^<]+)</th>.*|\1|p' "$source/web/page/index.html" | sed 's| / |\n|g' |
    grep -vx 'mouse' | normal
}
expected=$(from_console)
check "the console lists $(echo "$expected" | tr '\n' ' ')" test "$(wc -l <<<"$expected")" -ge 10
check "the manual page's controls are those keys" diff <(echo "$expected") <(from_manual)
check "README.md's key table is those keys" diff <(echo "$expected") <(from_readme)
check "the Windows README's keys are those keys" diff <(echo "$expected") <(from_windows_readme)
check "the web page's keys are those keys" diff <(echo "$expected") <(from_web_page)

numbers=(zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen
  fifteen sixteen seventeen eighteen nineteen twenty)
lines=$(wc -l <"$console")
check "the manual page says the console's ${numbers[$lines]} lines" \
  grep -q "writes ${numbers[$lines]} lines to standard output" "$source/docs/holvane.6"
exit "$failed"
