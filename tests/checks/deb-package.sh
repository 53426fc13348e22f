#!/usr/bin/env bash
# Builds the Debian packages of the checked-out commit with scripts/package.sh (without the
# build-time tests, which the suite runs itself) and checks them the way Debian does: lintian
# with no error or warning on the .changes, a valid desktop entry and AppStream file, a manual
# page that renders without warnings, the debug-symbol package beside the game's, and the files
# and fields a player needs. deb-package.sh SOURCE_DIR OUT_DIR
# The packages stay in OUT_DIR, with the commit they were built from in OUT_DIR/commit: the
# reproducibility check compares a build of its own with them.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
source=$1 out=$2
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
need git dpkg-buildpackage dh dpkg-deb lintian desktop-file-validate appstreamcli groff man
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 ||
  { echo "skipped: not a git checkout, so no commit to package"; exit 77; }
rm -rf "$out"
mkdir -p "$out"
commit=$(git -C "$source" rev-parse HEAD)
# What the packages were built from and unpacked into goes; the packages stay.
trap 'rm -rf "$out/root" "$out"/holvane-*/' EXIT

if ! deb=$(DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" bash "$source/scripts/package.sh" \
  --installed "$out" 2>"$out/package.log"); then
  cat "$out/package.log"
  exit 1
fi
echo "$commit" >"$out/commit"
changes=${deb%.deb}.changes
contents=$(dpkg-deb -c "$deb")
info=$(dpkg-deb -I "$deb")
grep -E '^ (Package|Version|Maintainer|Section|Depends|Description):' <<<"$info"
root=$out/root
dpkg-deb -x "$deb" "$root"
check "a debug-symbol package beside it" test -s "${deb/holvane_/holvane-dbgsym_}"

# AppStream 1.0 (Debian 13) warns of metadata without a homepage, which the game cannot name
# until it has a public address: there that one warning is made an info, and lintian's report
# of the validator's verdict is left to the validator run below, which still fails on any other.
appstream=() lintian_options=()
if [ "$(appstreamcli --version | grep -o '[0-9][0-9.]*' | head -1 | cut -d. -f1)" -ge 1 ]; then
  appstream=(--override=url-homepage-missing=info)
  lintian_options=(--suppress-tags appstream-metadata-validation-failed)
fi

# Debian's own checkers; what they say is shown whether they pass or not.
lintian_status=0
lintian --fail-on error,warning --display-info --pedantic "${lintian_options[@]}" "$changes" \
  >"$out/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root' "$out/lintian.log" || true
check "lintian: no error or warning" test "$lintian_status" -eq 0
check "desktop-file-validate" desktop-file-validate "$root/usr/share/applications/holvane.desktop"
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "${appstream[@]}" "$metainfo" || true
check "appstreamcli validate" appstreamcli validate --no-net "${appstream[@]}" "$metainfo" || true
# groff's own warnings, and man's as lintian runs it.
manual=$root/usr/share/man/man6/holvane.6.gz
warnings=$(zcat "$manual" | groff -ww -man -z 2>&1
           LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)
check "manual page renders without warnings" empty "$warnings"

check "the game in /usr/games" grep -q '^-rwxr-xr-x .* ./usr/games/holvane$' <<<"$contents"
lacks() {
  ! grep -Eq -- "$1" <<<"$2"
}
check "no other binary directory" lacks ' ./usr/bin/' "$contents"
for file in usr/share/man/man6/holvane.6.gz usr/share/doc/holvane/copyright \
  usr/share/doc/holvane/changelog.Debian.gz usr/share/applications/holvane.desktop \
  usr/share/icons/hicolor/scalable/apps/holvane.svg usr/share/icons/hicolor/48x48/apps/holvane.png; do
  check "$file" grep -q "^-rw-r--r-- .* ./$file\$" <<<"$contents"
done
check "every directory 755" lacks '^d[^ ]* ' "$(grep -v '^drwxr-xr-x ' <<<"$contents")"
check "stripped" grep -q ', stripped' <(file -L "$root/usr/games/holvane")
check "a version" grep -Eq '^ Version: [0-9]+\.[0-9]+\.[0-9]+-[0-9]+$' <<<"$info"
check "a maintainer with an address" grep -Eq '^ Maintainer: .+ <[^@ ]+@[^@ ]+>$' <<<"$info"
check "section games" grep -q '^ Section: games$' <<<"$info"
depends=$(grep '^ Depends:' <<<"$info")
for lib in libbullet3.24 libglut3.12 libglu1 libglx0 libopengl0 libx11-6 libstdc++6 libc6; do
  check "a dependency on $lib" grep -qF " $lib" <<<"$depends"
done
desktop=$(cat "$root/usr/share/applications/holvane.desktop")
check "desktop entry: icon" grep -q '^Icon=holvane$' <<<"$desktop"
check "desktop entry: Game and one more category" grep -Eq '^Categories=Game;[A-Za-z]+;' <<<"$desktop"
check "desktop entry: keywords" grep -q '^Keywords=.' <<<"$desktop"
check "desktop entry: no terminal" grep -q '^Terminal=false$' <<<"$desktop"
check "metainfo launches the desktop entry" \
  grep -q '<launchable type="desktop-id">holvane.desktop</launchable>' "$metainfo"
exit "$failed"
