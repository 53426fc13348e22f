#!/usr/bin/env bash
# The release tarball: made twice from the checked-out commit at two different times, the two
# are the same bytes and hold exactly the commit's files; unpacked where no git repository is
# above it, it configures, builds every test and passes the tests a distribution runs but the
# long runs (ctest -LE 'packaging|heavy'), which the suite's own trees run on the same files.
# release-tarball.sh SOURCE_DIR VERSION
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
source=$1 version=$2
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
need git xz
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 ||
  { echo "skipped: not a git checkout, so no commit to release"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/first" "$work/second" "$work/unpacked"

# release_into DIR: the tarball of HEAD in DIR, under the name the version gives.
release_into() {
  [ "$(bash "$source/scripts/release.sh" --source HEAD "$1")" = "$1/holvane-$version.tar.xz" ]
}
not_in_git() {
  ! git -C "$1" rev-parse --git-dir
}
check "release.sh makes holvane-$version.tar.xz" release_into "$work/first"
# A later second: a time that leaked into the tarball would now differ.
sleep 1.1
check "made again" release_into "$work/second"
check "the two are the same bytes" cmp "$work/first/holvane-$version.tar.xz" \
  "$work/second/holvane-$version.tar.xz"
sha256sum "$work/first/holvane-$version.tar.xz" | cut -c1-16

check "unpacks to holvane-$version/" tar -xJf "$work/first/holvane-$version.tar.xz" -C "$work/unpacked"
tree=$work/unpacked/holvane-$version
check "no .git in it" test ! -e "$tree/.git"
# the_commits_files: the tarball's files are the commit's, every one but those under a path
# marked export-ignore (the Debian packaging, a source part of its own), and no other.
the_commits_files() {
  local kept_out
  kept_out=$(git -C "$source" ls-tree -r -t --name-only HEAD |
    git -C "$source" check-attr --stdin export-ignore | sed -n 's/: export-ignore: set$//p')
  diff <(tar -tJf "$work/first/holvane-$version.tar.xz" | sed -n "s|^holvane-$version/||p" |
    grep -v -e '/$' -e '^$' | LC_ALL=C sort) \
    <(git -C "$source" ls-tree -r --name-only HEAD |
      awk -v out="$kept_out" 'BEGIN { n = split(out, dirs, "\n") }
        { for (i = 1; i <= n; i++) if ($0 == dirs[i] || index($0, dirs[i] "/") == 1) next; print }' |
      LC_ALL=C sort)
}
check "it holds exactly the commit's files, but those kept out of it" the_commits_files
check "no git repository above it" not_in_git "$tree"
# Built as a distribution would, with its own optimisation and no debug information: the
# suite's own trees already build with warnings as errors and -g3. Through the test trees'
# compiler cache, where it is installed: an object from it is the one the compiler makes of
# the same file with the same flags, and a file the tarball lacks still fails the build.
check "configures outside git" cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS=-O2 -DHOLVANE_COMPILER_CACHE=ON
check "builds outside git" cmake --build "$tree/build" -j"$(nproc)"
# The long runs (valgrind, the minute of input, the twenty runs of each way out, the shuffled
# repeats of cases that each run here once) are built here and read only files the commit
# holds, as the check above shows; running them a second time would measure the same game
# again.
check "passes ctest -LE 'packaging|heavy' outside git" \
  ctest --test-dir "$tree/build" -LE 'packaging|heavy' -j"$(nproc)" --output-on-failure
exit "$failed"
