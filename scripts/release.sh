#!/usr/bin/env bash
# Makes the release of one commit: scripts/release.sh [--source|--windows|--web] [COMMIT
# [OUT_DIR]] (default HEAD, and the current directory). Prints the paths of what it made:
#   holvane-X.Y.Z.tar.xz                       the source, unpacking to holvane-X.Y.Z/ and
#                                              holding exactly the commit's files
#   holvane-X.Y.Z-windows-x86_64.zip           the Windows game, built from that tarball
#   holvane-X.Y.Z-windows-x86_64-setup.exe     and its installer
#   holvane-X.Y.Z-web.zip                      the web game's page folder, built from it too
#   SHA256SUMS                                 the SHA-256 of each of them
# --source makes the tarball alone (and no SHA256SUMS), --windows and --web the tarball and that platform's
# files. X.Y.Z is the commit's project(VERSION). Each is the same bytes whenever and wherever
# it is made: git archive dates every entry by the commit and xz runs single-threaded with fixed
# settings; the other builds map their paths away and date their files by the release
# (windows/package.sh, web/package.sh), and build their libraries anew rather than take them
# from a cache (the windows-release and web-release presets). A release commit is tagged
# vX.Y.Z; a tag given as COMMIT must name the version the commit states. Each build installs
# what it needs (scripts/deps.sh windows, web) unless HOLVANE_WINDOWS_SOURCES or
# HOLVANE_WEB_SOURCES names the libraries' sources. HOLVANE_LIBRARY_CACHE, where set, names a
# cache of built libraries to take them from instead (the release checks' second build does);
# with HOLVANE_LIBRARY_REPRODUCE=1 too, each is built anew unless that cache's entry once was
# and came out the same bytes (the release checks' first build).
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
platforms=(windows web)
case ${1:-} in
  --source) platforms=(); shift ;;
  --windows) platforms=(windows); shift ;;
  --web) platforms=(web); shift ;;
esac
commit=${1:-HEAD}
out=${2:-.}
top=$(cd "$(dirname "$0")/.." && pwd)
git -C "$top" rev-parse --verify -q "$commit^{commit}" >/dev/null ||
  { echo "release.sh: no commit $commit" >&2; exit 1; }
version=$(git -C "$top" show "$commit:CMakeLists.txt" |
  sed -nE 's/^project\(holvane VERSION ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p')
[ -n "$version" ] || { echo "release.sh: no project(VERSION) in $commit" >&2; exit 1; }
case $commit in
  v[0-9]*) [ "$commit" = "v$version" ] ||
    { echo "release.sh: tag $commit names another version than $version" >&2; exit 1; } ;;
esac
name=holvane-$version
out=$(cd "$out" && pwd)
tarball=$out/$name.tar.xz
git -C "$top" -c tar.umask=0022 archive --format=tar --prefix="$name/" "$commit" | xz -9 -T1 -c >"$tarball.part"
mv "$tarball.part" "$tarball"
made=("$tarball")

# release_build PLATFORM: that platform's release files, built from the tarball just made
# outside any git checkout, through its release preset; their paths, a line each.
release_build() {
  local platform=$1 variable sources work
  variable=HOLVANE_${platform^^}_SOURCES
  sources=${!variable:-}
  if [ -z "$sources" ]; then
    bash "$top/scripts/deps.sh" "$platform" >&2
    sources=$top/build-$platform/sources
  fi
  work=$(mktemp -d)
  tar -xJf "$tarball" -C "$work"
  {
    (cd "$work/$name" && cmake --preset "$platform-release" "-D$variable=$sources" \
      ${HOLVANE_LIBRARY_CACHE:+"-DHOLVANE_LIBRARY_CACHE=$HOLVANE_LIBRARY_CACHE"} \
      ${HOLVANE_LIBRARY_REPRODUCE:+-DHOLVANE_LIBRARY_REPRODUCE=ON} &&
      cmake --build --preset "$platform-release" --parallel "$(nproc)")
  } >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; rm -rf "$work"; return 1; }
  for file in "$work/$name/build-$platform-release/$name"-*; do
    cp "$file" "$out/"
    echo "$out/$(basename "$file")"
  done
  rm -rf "$work"
}
for platform in "${platforms[@]}"; do
  built=$(release_build "$platform") || exit 1
  while read -r file; do made+=("$file"); done <<<"$built"
done
printf '%s\n' "${made[@]}"
[ "${#platforms[@]}" -gt 0 ] || exit 0
(cd "$out" && sha256sum -- "${made[@]##*/}" >SHA256SUMS.part && mv SHA256SUMS.part SHA256SUMS)
echo "$out/SHA256SUMS"
