# proofs.sh -- what the maintainer's proofs share: root, the Debian mirror, the cache of clean
# chroots, subordinate ids, the work folder and its mounts, sbuild, and CTest's summary.
# Sourced by check-install.sh, check-debian.sh and check-arch.sh, not run.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2034 # read by the proofs that source this one

# The proof that sourced this, and the source tree it proves; the proof runs from the top.
proof=$(readlink -f "$0")
# as_root ARGUMENTS...: runs the proof again under sudo unless it is root already.
as_root() {
  [ "$(id -u)" -eq 0 ] || exec sudo "$proof" "$@"
}
cd "$(dirname "$proof")/../.." || exit 1

mirror=http://deb.debian.org/debian
# Clean chroot tarballs, the lintian root and the last build logs stay here between runs.
cache=${HOLVANE_DEBIAN_CACHE:-/var/cache/holvane-debian}
jobs=$(nproc)

# proof_start NAME USE DEFAULT... -- ARGUMENTS...: a proof's start: as root, what scripts/deps.sh
# USE installs, its work folder, and in $targets the releases or architectures it was given,
# or the defaults.
proof_start() {
  local name=$1 use=$2 defaults=()
  shift 2
  while [ "$1" != -- ]; do
    defaults+=("$1")
    shift
  done
  shift
  as_root "$@"
  targets=("$@")
  [ ${#targets[@]} -gt 0 ] || targets=("${defaults[@]}")
  bash scripts/deps.sh "$use"
  proof_work "$name"
}

# proof_work NAME: a work folder under /var/tmp in $work, removed at exit with everything
# mounted in it (mount_in) and after the proof's own clean-up (on_exit).
mounted=() exit_hooks=() work=''
proof_work() {
  work=$(mktemp -d "/var/tmp/holvane-$1.XXXXXX")
  trap proof_cleanup EXIT
  mkdir -p "$cache"
}
proof_cleanup() {
  local hook i
  for hook in "${exit_hooks[@]}"; do "$hook" || true; done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  [ -z "$work" ] || rm -rf --one-file-system "$work"
}
on_exit() {
  exit_hooks+=("$1")
}
# mount_in MOUNT_ARGUMENTS... TARGET: mounts and remembers the target for the clean-up.
mount_in() {
  mount "$@" || return 1
  mounted+=("${@: -1}")
}

# subordinate_ids: root's subordinate id range, which sbuild's unshare mode needs; made once.
subordinate_ids() {
  if ! grep -q '^root:' /etc/subuid || ! grep -q '^root:' /etc/subgid; then
    usermod --add-subuids 200000-265535 --add-subgids 200000-265535 root
    echo "   made a subordinate id range for root: 200000-265535 (/etc/subuid, /etc/subgid)"
  else
    echo "   root's subordinate id ranges: $(grep '^root:' /etc/subuid | cut -d: -f2,3 | tr : +)"
  fi
}

# chroot_tarball RELEASE ARCH: prints the path of a clean buildd chroot of that release and
# architecture in the cache. One there is reused only when it is whole (zstd checks its frames,
# so one cut short is remade); a new one is made under another name and renamed when done, so
# a run that fails leaves none behind. Fails when the archive cannot give it.
chroot_tarball() {
  local path=$cache/$1-$2.tar.zst part
  part=${path%.tar.zst}.part.tar.zst
  if [ -e "$path" ] && ! zstd -q -t "$path" 2>/dev/null; then
    echo "   $path is not whole: made again" >&2
    rm -f "$path"
  fi
  if [ ! -e "$path" ]; then
    rm -f "$part"
    if ! mmdebstrap --quiet --variant=buildd --architectures="$2" "$1" "$part" "$mirror" >&2 ||
      ! mv "$part" "$path"; then
      rm -f "$part"
      echo "   no $1 chroot for $2" >&2
      return 1
    fi
    echo "   made $path ($(du -h "$path" | cut -f1))" >&2
  fi
  echo "$path"
}

# source_package: makes the .dsc of the checked-out commit in $work and prints its path.
source_package() {
  bash scripts/source-package.sh "$work" 2>"$work/source.log" || { cat "$work/source.log" >&2; return 1; }
}

# run_sbuild OUT CHROOT ARCH DSC [SBUILD_OPTION...]: builds the source package in unshare mode
# in a copy of the chroot, its output in OUT; prints the build log's path, and fails with the
# build. DEB_BUILD_OPTIONS is the caller's.
run_sbuild() {
  local out=$1 chroot=$2 arch=$3 dsc=$4 status=0
  shift 4
  mkdir -p "$out"
  # The chroot is the release's; the distribution is the changelog's, which the .changes must
  # name.
  (cd "$out" && sbuild --chroot-mode=unshare --chroot="$chroot" --dist=unstable --arch="$arch" \
    --no-run-lintian --no-run-autopkgtest --no-run-piuparts "$@" "$dsc") >"$out/sbuild.out" 2>&1 ||
    status=$?
  local log
  log=$(find "$out" -maxdepth 1 -name "holvane_*_$arch-*.build" | sort | tail -n 1)
  echo "${log:-$out/sbuild.out}"
  return "$status"
}

# ctest_summary LOG: the suite's count and time, as CTest reported them in a build log.
ctest_summary() {
  local passed time
  passed=$(grep -Eo '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$1" | tail -n 1)
  time=$(grep -Eo 'Total Test time \(real\) = +[0-9.]+ sec' "$1" | tail -n 1 | tr -s ' ')
  echo "${passed:-no tests ran}${time:+, $time}"
}

# ctest_count LOG REGEX: how many of CTest's result lines end so.
ctest_count() {
  grep -Ec "^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*($2) +[0-9.]+ sec" "$1" || true
}
