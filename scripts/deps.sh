#!/usr/bin/env bash
# Installs the Debian packages one use of Holvane needs, only the missing ones:
#   scripts/deps.sh run        build the game and run it on a display
#   scripts/deps.sh headless   the above, and the headless run: a private X server and the
#                              screenshot tool's libraries
#   scripts/deps.sh package    build the Debian package: dpkg-dev, debhelper, git and the build
#                              dependencies debian/control names (with the build profiles of
#                              DEB_BUILD_PROFILES), installed by apt-get build-dep
#   scripts/deps.sh test       everything the tests and benchmarks need
#   scripts/deps.sh install    what tools/proofs/check-install.sh needs to make a Debian root
#   scripts/deps.sh debian     what tools/proofs/check-debian.sh needs: sbuild in unshare mode,
#                              mmdebstrap, autopkgtest, blhc and reprotest with its faketime
#                              and disorderfs
#   scripts/deps.sh arch       what tools/proofs/check-arch.sh needs: sbuild, mmdebstrap and
#                              qemu-user with binfmt_misc
#   scripts/deps.sh windows    the Windows build and its tests: MinGW-w64, Wine, NSIS, a
#                              window manager, zip, and the Debian source
#                              packages of freeglut and Bullet, the versions the native build
#                              uses, unpacked in build-windows/sources ($HOLVANE_WINDOWS_SOURCES)
#   scripts/deps.sh web        the web build and its tests: Emscripten, Chromium, Firefox ESR,
#                              node and npm, the browser harness's npm packages from its
#                              lockfile (tools/browser), and the Debian source package of
#                              Bullet, unpacked in build-web/sources ($HOLVANE_WEB_SOURCES)
# Further package names after the use are installed too.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
use=${1:-run}
shift || true

build=(cmake g++ make pkg-config libbullet-dev freeglut3-dev libgl-dev libglu1-mesa-dev libx11-dev)
# x11-utils' xdpyinfo tells whether a display is reachable.
run=("${build[@]}" x11-utils)
# A private X server with Mesa's software OpenGL, and the screenshot tool's XTest input and
# PNG writing.
headless=("${run[@]}" xvfb libgl1-mesa-dri libxtst-dev libpng-dev)
# The release tarball that the package is built from comes from git.
package=(dpkg-dev debhelper git xz-utils)
test=(
  "${headless[@]}" "${package[@]}"
  libgtest-dev libbenchmark-dev
  # the test trees' compiler cache
  ccache
  # leak checks (with the C library's symbols, which valgrind's checks of its calls need) and
  # the hardening check
  valgrind libc6-dbg binutils
  # the Debian package, and Debian's own checkers of it, the build log, the licences and the
  # scripts
  lintian desktop-file-utils appstream groff-base man-db blhc reuse shellcheck
  # the release tarball
  git xz-utils
  # the desktops players use: GNOME's and KDE's compositors, headless, on their Xwayland, each
  # in a D-Bus session of its own; kwin's window decorations
  mutter kwin-wayland kwin-style-breeze xwayland dbus-daemon
)
case $use in
  run) packages=("${run[@]}") ;;
  headless) packages=("${headless[@]}") ;;
  package) packages=("${package[@]}") ;;
  test) packages=("${test[@]}") ;;
  install) packages=("${package[@]}" debootstrap) ;;
  debian)
    packages=("${package[@]}" git xz-utils zstd sbuild mmdebstrap uidmap arch-test autopkgtest
      blhc reprotest faketime disorderfs diffoscope-minimal) ;;
  arch)
    packages=(dpkg-dev git xz-utils zstd sbuild mmdebstrap uidmap arch-test qemu-user-static
      binfmt-support) ;;
  windows)
    # The native libraries' -dev packages name the source versions; the end-to-end harness is
    # native, so it needs the test build's packages too. The 64-bit Wine alone: the game and
    # its installer are 64-bit. Under Wine a window's exit waits for a window manager
    # (openbox); the installer check drives the installed game with xdotool.
    packages=("${test[@]}" g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
      nsis openbox xdotool zip unzip) ;;
  web)
    # The native harness drives the browsers, so the test build's packages too; node runs
    # Emscripten's JavaScript tools and the harness's driver, Firefox and WebKit's MiniBrowser
    # (webkit2gtk-driver's WebDriver server drives it) draw in an Xvfb, and Chromium on Mesa
    # through EGL.
    packages=("${test[@]}" emscripten nodejs npm chromium libegl1 firefox-esr webkit2gtk-driver
      zip unzip) ;;
  *) echo "usage: $0 [run|headless|package|test|install|debian|arch|windows|web] [package...]" >&2; exit 2 ;;
esac
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  # A node of another packaging than Debian's (NodeSource's, say) serves as well.
  if [ "$p" = nodejs ] || [ "$p" = npm ]; then
    command -v "${p/nodejs/node}" >/dev/null && continue
  fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
updated=
# apt_get ARGUMENTS...: apt-get, non-interactive, after one update: a fresh machine may have
# empty package lists.
apt_get() {
  [ -n "$updated" ] || "${sudo[@]}" apt-get update -q
  updated=1
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends "$@"
}
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  apt_get install "${missing[@]}"
fi

# The Debian package's build dependencies, read from debian/control.
if [ "$use" != run ] && [ "$use" != headless ] && [ "$use" != arch ]; then
  cd "$(dirname "$(readlink -f "$0")")/.."
  profiles=()
  [ -z "${DEB_BUILD_PROFILES:-}" ] || profiles=(-P "${DEB_BUILD_PROFILES// /,}")
  if ! dpkg-checkbuilddeps "${profiles[@]}" >/dev/null 2>&1; then
    echo "Installing the build dependencies of debian/control"
    apt_get build-dep "${profiles[@]}" ./
  fi
fi

# The libraries another platform builds for itself: the Debian sources of the versions built
# natively, fetched through apt with a private source list made from the machine's own (its deb
# lines as deb-src) and private lists and cache, so the system's apt configuration stays as it is.
# download_sources FOLDER WANTED: the sources WANTED (package=version lines) unpacked in FOLDER.
download_sources() {
  local apt_dir
  apt_dir=$(mktemp -d)
  # shellcheck disable=SC2064 # the folder as it is now
  trap "rm -rf '$apt_dir'" EXIT
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
  sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list 2>/dev/null >"$apt_dir/sources.list" || true
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" >>"$apt_dir/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"
  done
  private=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
    -o "APT::Sandbox::User=$(id -un)")
  apt-get -q "${private[@]}" update >"$apt_dir/update.log" 2>&1 ||
    { cat "$apt_dir/update.log"; exit 1; }
  rm -rf "$1"
  mkdir -p "$1"
  # shellcheck disable=SC2086 # one word a package
  (cd "$1" && apt-get -q "${private[@]}" source $2)
  echo "$2" >"$1/versions"
}
# fetch_sources FOLDER PACKAGE...: the sources of the packages' versions, unpacked in FOLDER.
# They are downloaded once for each set of versions, into the developers' cache (HACKING.md),
# under a name of its own and renamed into place once whole; each clone copies them from there.
fetch_sources() {
  local sources=$1 wanted cache
  shift
  wanted=$(dpkg-query -W -f='${source:Package}=${source:Version}\n' "$@" | sort -u)
  [ "$(cat "$sources/versions" 2>/dev/null)" != "$wanted" ] || return 0
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/holvane/sources/$(echo "$wanted" | sha256sum | cut -c1-16)
  if [ "$(cat "$cache/versions" 2>/dev/null)" != "$wanted" ]; then
    echo "Fetching the Debian sources of $(echo "$wanted" | tr '\n' ' ')"
    download_sources "$cache.$$" "$wanted"
    mv -T "$cache.$$" "$cache" 2>/dev/null || rm -rf "$cache.$$"
  fi
  rm -rf "$sources.part"
  mkdir -p "$(dirname "$sources")"
  cp -a "$cache" "$sources.part"
  rm -rf "$sources"
  mv "$sources.part" "$sources"
}
# harness_modules FOLDER: FOLDER/node_modules, the npm packages exactly as FOLDER's lockfile
# pins them, with no install script run and no browser downloaded. npm ci takes some twelve
# processor-seconds, so they are installed once for each lockfile, node and npm, into the
# developers' cache (HACKING.md), and each clone's folder is hard links to that entry's:
# nothing writes in them. The entry is made under a name of its own and renamed into place once
# whole; a new lockfile's replaces the older ones.
harness_modules() {
  local harness=$1 cache key part
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/holvane/node-modules
  key=$(cat "$harness/package.json" "$harness/package-lock.json" <(node --version) <(npm --version) |
    sha256sum | cut -c1-16)
  if [ ! -f "$cache/$key/node_modules/.installed-lock.json" ]; then
    mkdir -p "$cache"
    find "$cache" -mindepth 1 -maxdepth 1 ! -name "$key*" -exec rm -rf {} +
    part=$cache/$key.$$
    rm -rf "$part"
    mkdir "$part"
    cp "$harness/package.json" "$harness/package-lock.json" "$part/"
    npm ci --prefix "$part" --ignore-scripts --no-audit --no-fund
    cp "$harness/package-lock.json" "$part/node_modules/.installed-lock.json"
    mv -T "$part" "$cache/$key" 2>/dev/null || rm -rf "$part"
  fi
  rm -rf "$harness/node_modules"
  # Hard links cannot leave the cache's file system: a clone on another one gets a whole copy.
  cp -al "$cache/$key/node_modules" "$harness/node_modules" 2>/dev/null ||
    { rm -rf "$harness/node_modules" && cp -a "$cache/$key/node_modules" "$harness/node_modules"; }
}
top=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
case $use in
  windows) fetch_sources "${HOLVANE_WINDOWS_SOURCES:-$top/build-windows/sources}" libbullet-dev freeglut3-dev ;;
  web)
    fetch_sources "${HOLVANE_WEB_SOURCES:-$top/build-web/sources}" libbullet-dev
    # The harness's driver and its puppeteer-core, Lighthouse and chrome-launcher.
    harness=$top/tools/browser
    if ! cmp -s "$harness/package-lock.json" "$harness/node_modules/.installed-lock.json"; then
      harness_modules "$harness"
    fi ;;
esac
