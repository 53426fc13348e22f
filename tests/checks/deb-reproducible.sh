#!/usr/bin/env bash
# Builds the Debian packages of one commit twice, from clones at two paths and at two times,
# and compares the game's and its debug symbols' bit for bit:
# tests/checks/deb-reproducible.sh [COMMIT] (default HEAD). Needs the build dependencies
# (scripts/deps.sh package).
# tests/checks/deb-reproducible.sh --against DIR takes the packages that deb-package.sh left in
# DIR as the first build, of the commit it names there, and makes only the second.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
cd "$(dirname "$0")/../.."
# Exit 77 (CTest's skip) outside a git checkout: there is no commit to build twice.
git rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout: nothing to compare"; exit 77; }
against=
if [ "${1:-}" = --against ]; then
  against=$2
  [ -s "$against/commit" ] || { echo "no packages in $against to compare with"; exit 1; }
  commit=$(cat "$against/commit")
else
  commit=$(git rev-parse "${1:-HEAD}")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# build NAME: a clone of the commit at its own path, packaged there without the build-time
# tests (the suite runs them itself).
build() {
  git clone -q --no-checkout . "$work/$1"
  git -C "$work/$1" checkout -q "$commit"
  DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" bash "$work/$1/scripts/package.sh" --installed \
    "$work/$1/out" >"$work/$1.path" 2>"$work/$1.log" || { cat "$work/$1.log"; exit 1; }
}
if [ -n "$against" ]; then
  # Made at another path, and long enough ago that a time leaked into it would differ.
  first_packages=$against
else
  build first
  first_packages=$work/first/out
  # A later second: a time that leaked into the packages would now differ.
  sleep 2
fi
build second-at-another-path
status=0
for package in holvane holvane-dbgsym; do
  first=$(ls "$first_packages/${package}"_*.deb)
  second=$(ls "$work"/second-at-another-path/out/"$package"_*.deb)
  sha256sum "$first" "$second" | sed -e "s#$work/##" -e "s#$first_packages/#first/#"
  if cmp "$first" "$second"; then
    echo "reproducible: the two $package packages of $commit are identical"
  else
    echo "NOT reproducible: the two $package packages of $commit differ"
    status=1
  fi
done
exit $status
