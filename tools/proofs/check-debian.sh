#!/usr/bin/env bash
# Builds and checks Holvane's Debian source package the way Debian's own machines would:
#   tools/proofs/check-debian.sh [RELEASE...]      default: bookworm trixie
# As root (or it asks sudo); it downloads base systems, so it is not part of the test command.
# From the release tarball of the checked-out commit and its debian/, it builds the source
# package (.dsc), then for each release on amd64, and on trixie for i386 too:
#   - builds it with sbuild in unshare mode in a clean chroot, the build-time tests running;
#   - on amd64, builds it once more with the nocheck profile;
#   - runs lintian on each .changes (source and binaries), failing on an error or warning and
#     showing the pedantic and info tags (trixie's lintian, which knows the current
#     Standards-Version, for every release);
#   - runs blhc on each build log and autopkgtest (unshare backend) on each build's packages;
# and last runs reprotest on the source package on this machine, varying the build path, the
# time, the umask, the locale, the time zone and the file order, expecting no difference.
# The set-up it needs is kept out of the source tree and reported: chroot tarballs and a
# lintian root in $HOLVANE_DEBIAN_CACHE (default /var/cache/holvane-debian), and a subordinate
# id range for root in /etc/subuid and /etc/subgid.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set -euo pipefail
# shellcheck source=proofs.sh
. "$(dirname "$(readlink -f "$0")")/proofs.sh"
proof_start check-debian debian bookworm trixie -- "$@"

echo "== set-up"
subordinate_ids

# The lintian root: trixie with lintian and appstreamcli, for every release's packages. Made
# under another name and renamed when whole, as the chroot tarballs are.
lintian_root=$cache/lintian-trixie
if [ ! -x "$lintian_root/usr/bin/lintian" ] || [ ! -x "$lintian_root/usr/bin/appstreamcli" ]; then
  rm -rf "$lintian_root" "$lintian_root.part"
  mkdir -p "$lintian_root.part"
  tar -xf "$(chroot_tarball trixie amd64)" -C "$lintian_root.part"
  chroot "$lintian_root.part" sh -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends lintian appstream' \
    >"$work/lintian-root.log" 2>&1 || { tail -20 "$work/lintian-root.log"; exit 1; }
  mv "$lintian_root.part" "$lintian_root"
  echo "   made the lintian root $lintian_root"
fi
echo "   lintian root $lintian_root: $(chroot "$lintian_root" lintian --version)"
mount_in -t proc proc "$lintian_root/proc"

echo "== the source package"
dsc=$(source_package) || exit 1
tarball=$(find "$work" -maxdepth 1 -name 'holvane-*.tar.xz')
echo "   $(basename "$dsc"), from $(basename "$tarball") (sha256 $(sha256sum "$tarball" | cut -c1-16)...)"

# testbed TARBALL DIR: a fresh root for autopkgtest's chroot backend, with what a running
# system has mounted. (Its unshare backend needs util-linux 2.39's --map-auto: 2.38's takes the
# first subordinate range in /etc/subuid, whoever's it is.)
testbed() {
  mkdir -p "$2"
  tar -xf "$1" -C "$2"
  cp /etc/resolv.conf "$2/etc/"
  mount_in -t proc proc "$2/proc"
  mount_in --bind /dev "$2/dev"
  mount_in --bind /dev/pts "$2/dev/pts"
  # mmdebstrap leaves no package lists, and autopkgtest installs what the tests depend on.
  chroot "$2" apt-get update -q >"$2.apt.log" 2>&1 || { tail -20 "$2.apt.log"; return 1; }
}

# lint CHANGES: trixie's lintian on one .changes and what it names. Its AppStream check fails
# on the warning that the metadata name no homepage, which the game has none of until it has a
# public address: that tag is left to appstreamcli itself, run on the package's metadata with
# only that warning made an info, so anything else it finds still fails.
lint() {
  local dir status=0
  dir=$(mktemp -d "$lintian_root/tmp/lint.XXXXXX")
  cp -L "$(dirname "$1")"/holvane* "$dir/"
  chroot "$lintian_root" lintian --fail-on error,warning --pedantic --display-info --show-overrides \
    --suppress-tags appstream-metadata-validation-failed "/tmp/$(basename "$dir")/$(basename "$1")" \
    >"$dir/lintian.log" 2>&1 || status=$?
  grep -v 'running with root' "$dir/lintian.log" | sed 's/^/   /' || true
  dpkg-deb -x "$(find "$dir" -name 'holvane_*.deb' | head -n 1)" "$dir/root"
  chroot "$lintian_root" appstreamcli validate --no-net --override=url-homepage-missing=info \
    "/tmp/$(basename "$dir")/root/usr/share/metainfo/invalid.holvane.holvane.metainfo.xml" \
    2>&1 | sed 's/^/   appstreamcli: /' || status=1
  rm -rf "$dir"
  return "$status"
}

# build RELEASE ARCH [nocheck]: sbuild in unshare mode; the results in $work/RELEASE-ARCH[-nocheck].
results=()
build() {
  local release=$1 arch=$2 profile=${3:-} chroot out options=()
  chroot=$(chroot_tarball "$release" "$arch") || { results+=("$release $arch: no chroot"); return 1; }
  out=$work/$release-$arch${profile:+-$profile}
  mkdir -p "$out"
  local label="$release $arch${profile:+ ($profile)}"
  echo "== $label: sbuild"
  if [ -n "$profile" ]; then
    options=(--profiles="$profile")
    export DEB_BUILD_OPTIONS="$profile parallel=$jobs"
  else
    options=(--source)
    export DEB_BUILD_OPTIONS="parallel=$jobs"
  fi
  local began=$SECONDS status=0 log
  log=$(run_sbuild "$out" "$chroot" "$arch" "$dsc" "${options[@]}") || status=$?
  unset DEB_BUILD_OPTIONS
  if [ "$status" -ne 0 ]; then
    tail -40 "$log" | sed 's/^/   /'
    results+=("$label: build FAILED")
    return 1
  fi
  echo "   built in $((SECONDS - began)) s: $(find "$out" -maxdepth 1 -name '*.deb' -printf '%f ')"
  if [ -n "$profile" ]; then
    if grep -q 'Unpacking libgtest-dev' "$log" || grep -q 'Total Test time' "$log"; then
      echo "   the tests were built or their dependencies installed despite $profile"
      results+=("$label: $profile not honoured")
      return 1
    fi
    echo "   no test built and no test-only dependency installed"
  else
    echo "   build-time suite: $(ctest_summary "$log")"
  fi
  local result="$label: built in $((SECONDS - began)) s"
  [ -n "$profile" ] || result+=", suite $(ctest_summary "$log")"
  echo "== $label: lintian"
  if lint "$(ls "$out"/holvane_*_"$arch".changes)"; then result+=", lintian clean"; else
    result+=", lintian FAILED"; status=1; fi
  echo "== $label: blhc"
  if blhc --line-numbers "$log" | sed 's/^/   /'; then
    echo "   blhc: nothing found"
    result+=", blhc clean"
  else
    result+=", blhc FAILED"
    status=1
  fi
  if [ -z "$profile" ]; then
    echo "== $label: autopkgtest"
    local summary=$out/autopkgtest.summary
    testbed "$chroot" "$out/testbed" || status=1
    autopkgtest --output-dir="$out/autopkgtest" --summary-file="$summary" \
      "$(ls "$out"/holvane_*_"$arch".changes)" -- chroot "$out/testbed" \
      >"$out/autopkgtest.log" 2>&1 || status=$?
    sed 's/^/   /' "$summary" 2>/dev/null || tail -20 "$out/autopkgtest.log"
    result+=", autopkgtest: $(tr -s ' ' <"$summary" 2>/dev/null | paste -sd, || echo none)"
  fi
  results+=("$result")
  return "$status"
}

status=0
for release in "${targets[@]}"; do
  build "$release" amd64 || status=1
  build "$release" amd64 nocheck || status=1
  if [ "$release" = trixie ]; then build trixie i386 || status=1; fi
done

echo "== reprotest: the source package built twice here, varied"
if (cd "$work" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" reprotest \
  --vary=-user_group,-domain_host,-kernel "$dsc" -- null) >"$work/reprotest.log" 2>&1; then
  grep -E '^(Reproduction|No differences|[0-9a-f]{64} )' "$work/reprotest.log" | sed 's/^/   /'
  results+=("reprotest: $(grep -E '^No differences' "$work/reprotest.log" | tail -n 1)")
else
  tail -30 "$work/reprotest.log" | sed 's/^/   /'
  results+=("reprotest: differences or a failed build")
  status=1
fi

echo "== summary"
printf '   %s\n' "${results[@]}"
exit $status
