#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks what it holds and declares:
# check_package.sh BUILD_DIR
set -uo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
. "$(dirname "$0")/checks.sh"

if ! cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb")
info=$(dpkg-deb -I "$deb")
grep -E '^ (Package|Version|Depends|Description):' <<<"$info"
check "the binary in /usr/bin" grep -q ' ./usr/bin/holvane$' <<<"$contents"
check "the desktop entry" grep -q ' ./usr/share/applications/holvane.desktop$' <<<"$contents"
check "a version" grep -Eq '^ Version: [0-9]+\.[0-9]+\.[0-9]+' <<<"$info"
check "a short description" grep -q '^ Description: .' <<<"$info"
depends=$(grep '^ Depends:' <<<"$info")
for lib in libbullet3.24 libglut3.12 libglu1 libglx0 libopengl0 libstdc++6 libc6; do
  check "a dependency on $lib" grep -qF " $lib" <<<"$depends"
done
desktop=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/holvane.desktop)
check "desktop entry: name" grep -q '^Name=Holvane$' <<<"$desktop"
check "desktop entry: comment" grep -q '^Comment=.' <<<"$desktop"
check "desktop entry: category Game" grep -q '^Categories=.*Game;' <<<"$desktop"
check "desktop entry: no terminal" grep -q '^Terminal=false$' <<<"$desktop"
exit $failed
