#!/usr/bin/env bash
# Makes the Debian packages of a built tree (cpack, into BUILD/packages) and
# tries them the way a user gets them:
#   - each package's file list is the one expected (no build path, nothing
#     missing);
#   - unpacked into a scratch root (dpkg -x), the programs run from there:
#     kelvocluster clusters the installed sample, kelvo-lexicon derives from
#     the installed lexicon, kelvocluster-server answers over HTTP, and each
#     takes the installed lexicon, not the build tree's;
#   - with --fresh-root, also installed with apt into a fresh Debian 12 made
#     by debootstrap (needs the Debian mirror), where the same is done.
# Usage: scripts/package.sh [BUILD_DIR] [--fresh-root]   (BUILD_DIR: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
fresh=no
for a in "$@"; do
  case "$a" in
    --fresh-root) fresh=yes ;;
    -*) echo "usage: scripts/package.sh [BUILD_DIR] [--fresh-root]" >&2; exit 2 ;;
    *) build=$a ;;
  esac
done
build=$(cd "$build" && pwd)
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
packages=("$build"/packages/*.deb)
echo "package.sh: made ${packages[*]##*/}"

scratch=$(mktemp -d)
server_pid=
proc_mount=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  # Never remove a root whose /proc is still mounted.
  if [ -n "$proc_mount" ] && ! umount "$proc_mount"; then
    echo "package.sh: cannot unmount $proc_mount; $scratch is left in place" >&2
    return
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "package.sh: $*" >&2; exit 1; }

# The file list of each package, without the sample's files.
expected_files() {
  case "$1" in
    libkelvocluster1) printf '%s\n' /usr/lib/libKelvoCluster.so.1 /usr/lib/libKelvoCluster.so.1.0.0 \
      /usr/lib/libKelvoOverview.so.1 /usr/lib/libKelvoOverview.so.1.0.0 \
      /usr/lib/libKelvoHost.so.1 /usr/lib/libKelvoHost.so.1.0.0 \
      /usr/lib/libKelvoBatch.so.1 /usr/lib/libKelvoBatch.so.1.0.0 \
      /usr/share/kelvocluster/Dict.pdat /usr/share/kelvocluster/Dict.wordlist \
      /usr/share/kelvocluster/stop.ung ;;
    kelvocluster-tools) printf '%s\n' /usr/bin/kelvo-lexicon /usr/bin/kelvocluster \
      /usr/share/kelvocluster/recipe/genre-stop-words.txt \
      /usr/share/man/man1/kelvo-lexicon.1.gz /usr/share/man/man1/kelvocluster.1.gz ;;
    kelvocluster-server) printf '%s\n' /usr/bin/kelvocluster-server \
      /usr/lib/systemd/system/kelvocluster-server.service \
      /usr/share/man/man1/kelvocluster-server.1.gz ;;
    libkelvocluster-dev) printf '%s\n' /usr/include/KelvoCluster.h /usr/include/KelvoOverview.h \
      /usr/include/KelvoHost.h /usr/include/KelvoHost.hpp /usr/include/KelvoBatch.h \
      /usr/lib/cmake/KelvoCluster/KelvoClusterConfig.cmake \
      /usr/lib/cmake/KelvoCluster/KelvoClusterConfigVersion.cmake \
      /usr/lib/cmake/KelvoCluster/KelvoClusterTargets-release.cmake \
      /usr/lib/cmake/KelvoCluster/KelvoClusterTargets.cmake \
      /usr/lib/libKelvoCluster.so /usr/lib/libKelvoOverview.so \
      /usr/lib/libKelvoHost.so /usr/lib/libKelvoBatch.so \
      /usr/lib/pkgconfig/KelvoCluster.pc /usr/lib/pkgconfig/KelvoOverview.pc \
      /usr/lib/pkgconfig/KelvoHost.pc ;;
    *) fail "unexpected package $1" ;;
  esac
}
for deb in "${packages[@]}"; do
  name=$(dpkg-deb -f "$deb" Package)
  actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}' |
    grep -v '^/usr/share/doc/kelvocluster-tools/examples/sample/' | sort)
  if [ "$actual" != "$(expected_files "$name" | sort)" ]; then
    diff <(expected_files "$name" | sort) <(echo "$actual") >&2 || true
    fail "$name: the files differ from the expected list (< expected, > packaged)"
  fi
  if [ "$name" != libkelvocluster1 ] && [ "$name" != libkelvocluster-dev ]; then
    dpkg-deb -f "$deb" Depends | grep -q 'libkelvocluster1 (= ' || fail "$name: no dependency on libkelvocluster1"
    dpkg-deb -f "$deb" Depends | grep -q 'libstdc++6' || fail "$name: no shared-library dependencies"
  fi
  dpkg-deb -x "$deb" "$scratch/root"
done
echo "package.sh: the file lists and dependencies are the expected ones"

# The programs unpacked in a root ($1) run against the lexicon unpacked there.
try_programs() {
  local root=$1 share=$1/usr/share/kelvocluster sample=/usr/share/doc/kelvocluster-tools/examples/sample
  local out
  out=$("$root"/usr/bin/kelvocluster -q --format text --max-clusters 3 "$root$sample") ||
    fail "kelvocluster on the installed sample failed"
  grep -q '^[0-9]* clusters[;,].* 39 documents' <<<"$out" || fail "kelvocluster: unexpected result: $out"
  # Which lexicon: the private working directory links it.
  local kept
  kept=$("$root"/usr/bin/kelvocluster -q --keep-workdir --format text "$root$sample" 2>&1 >/dev/null |
    sed -n 's/.*working directory kept: //p' | head -n 1)
  [ -n "$kept" ] || fail "kelvocluster --keep-workdir named no folder"
  local linked
  linked=$(readlink -f "$kept/Dict.pdat")
  rm -rf "$kept"
  [ "$linked" = "$(readlink -f "$share/Dict.pdat")" ] ||
    fail "the installed kelvocluster took the lexicon $linked, not the installed one"
  # The default recipe's genre list is the installed one.
  "$root"/usr/bin/kelvo-lexicon --help | grep -qF -- "--stop $share/recipe/genre-stop-words.txt" ||
    fail "the installed kelvo-lexicon does not take the installed genre list"
  printf 'zzyzx\n' >"$scratch/own.txt"
  # A build without the recipe's lists points at the installed default lexicon.
  "$root"/usr/bin/kelvo-lexicon --words "$scratch/own.txt" -o "$scratch/tiny" 2>&1 >/dev/null |
    grep -qF -- "--base $share " || fail "the installed kelvo-lexicon does not name the installed lexicon"
  local derived
  derived=$("$root"/usr/bin/kelvo-lexicon --base "$root/usr/share/kelvocluster" \
    --user-words "$scratch/own.txt" --cache "$scratch/cache") || fail "kelvo-lexicon --base failed"
  [ -f "$derived/Dict.pdat" ] || fail "kelvo-lexicon --base made no lexicon"
  "$root"/usr/bin/kelvocluster -q --lexicon "$derived" --format text "$root$sample" >/dev/null ||
    fail "kelvocluster with the derived lexicon failed"
  if [ -x "$root/usr/bin/kelvocluster-server" ]; then
    "$root"/usr/bin/kelvocluster-server --port 0 --workers 1 2>"$scratch/server.log" &
    server_pid=$!
    local line=
    for _ in $(seq 600); do
      line=$(grep -m1 'listening on' "$scratch/server.log" || true)
      [ -n "$line" ] && break
      kill -0 "$server_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$line" ] || fail "the server did not start: $(cat "$scratch/server.log")"
    grep -q "(lexicon $share)" <<<"$line" || fail "the installed server took another lexicon: $line"
    local port
    port=$(sed -n 's/.*http:\/\/[^:]*:\([0-9]*\).*/\1/p' <<<"$line")
    local answer
    answer=$(curl -sf "http://127.0.0.1:$port/v1/cluster" -H 'Content-Type: application/json' \
      -d '{"documents":[{"id":"a","text":"typhoon"},{"id":"b","text":"typhoon"}]}') ||
      fail "the server did not answer"
    grep -q '"clusters"' <<<"$answer" || fail "the server's answer has no clusters: $answer"
    kill "$server_pid"
    wait "$server_pid" || true
    server_pid=
  fi
}

# Unpacked: the programs run from the scratch root, the build tree still there.
try_programs "$scratch/root"
echo "package.sh: unpacked into $scratch/root, the programs cluster the sample and serve with the installed lexicon"

if [ "$fresh" = yes ]; then
  command -v debootstrap >/dev/null || fail "debootstrap is missing (apt-get install debootstrap)"
  chroot_dir=$scratch/debian
  debootstrap --variant=minbase bookworm "$chroot_dir" http://deb.debian.org/debian >"$scratch/debootstrap.log" 2>&1 ||
    fail "debootstrap failed (is the Debian mirror reachable?): $(tail -n 5 "$scratch/debootstrap.log")"
  cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
  # As on a running system: a program finds its own place through /proc.
  mount -t proc proc "$chroot_dir/proc"
  proc_mount=$chroot_dir/proc
  mkdir -p "$chroot_dir/tmp/packages"
  cp "${packages[@]}" "$chroot_dir/tmp/packages/"
  chroot "$chroot_dir" sh -c 'apt-get update -q && apt-get install -y -q curl /tmp/packages/*.deb' \
    >"$scratch/apt.log" 2>&1 || fail "apt install in the fresh root failed: $(tail -n 20 "$scratch/apt.log")"
  chroot "$chroot_dir" man -w kelvocluster >/dev/null 2>&1 || [ -f "$chroot_dir/usr/share/man/man1/kelvocluster.1.gz" ] ||
    fail "no manual page installed"
  run_in_chroot() { chroot "$chroot_dir" env HOME=/root "$@"; }
  try_programs_chroot() {
    local out
    out=$(run_in_chroot kelvocluster -q --format text --max-clusters 3 /usr/share/doc/kelvocluster-tools/examples/sample) ||
      fail "kelvocluster in the fresh root failed"
    grep -q '^[0-9]* clusters[;,].* 39 documents' <<<"$out" || fail "kelvocluster in the fresh root: $out"
    chroot "$chroot_dir" kelvocluster-server --port 0 --workers 1 2>"$scratch/fresh-server.log" &
    server_pid=$!
    local line=
    for _ in $(seq 600); do
      line=$(grep -m1 'listening on' "$scratch/fresh-server.log" || true)
      [ -n "$line" ] && break
      sleep 0.1
    done
    grep -q '(lexicon /usr/share/kelvocluster)' <<<"$line" ||
      fail "the server in the fresh root: $line $(cat "$scratch/fresh-server.log")"
    local port
    port=$(sed -n 's/.*http:\/\/[^:]*:\([0-9]*\).*/\1/p' <<<"$line")
    run_in_chroot curl -sf "http://127.0.0.1:$port/v1/cluster" -H 'Content-Type: application/json' \
      -d '{"documents":[{"id":"a","text":"typhoon"}]}' | grep -q '"clusters"' ||
      fail "the server in the fresh root did not answer"
    kill "$server_pid"; wait "$server_pid" || true; server_pid=
  }
  try_programs_chroot
  echo "package.sh: installed with apt into a fresh Debian 12 root, the programs cluster the sample and serve"
fi
