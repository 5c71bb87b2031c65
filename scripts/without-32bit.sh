#!/usr/bin/env bash
# Runs a command as on a machine whose kernel cannot execute 32-bit x86
# programs: in a user and mount namespace of its own, a private binfmt_misc
# hands every 32-bit x86 program to a stub that fails with "Exec format
# error". Nothing outside the namespace changes (Linux 6.7 or later).
#
#   scripts/without-32bit.sh scripts/test.sh win32 win64 validate-win64 compare
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 2
fi
stub=$(mktemp -d /tmp/vornix-no32.XXXXXX)
trap 'rm -rf "$stub"' EXIT
cat >"$stub/refuse" <<'STUB'
#!/bin/sh
echo "$1: Exec format error" >&2
exit 126
STUB
chmod 755 "$stub" "$stub/refuse"

# Inside: [wait for the maps,] a binfmt_misc of our own, the refusal, the command.
cat >"$stub/inside" <<'INSIDE'
set -e
if [ "$1" = --wait ]; then read -r _ <"$2"; shift 2; fi
mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
# ELFCLASS32, little endian, executable or shared object, EM_386.
echo ":vornix-no-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:$1:" \
  >/proc/sys/fs/binfmt_misc/register
shift
"$@"
INSIDE

if [ "$(id -u)" -ne 0 ]; then
  unshare --user --map-root-user --mount --fork bash "$stub/inside" "$stub/refuse" "$@"
  exit
fi
# Root keeps every user id (the installer's test runs its programs as
# nobody): the namespace waits until its maps are written from outside.
mkfifo "$stub/go"
unshare --user --mount --fork bash "$stub/inside" --wait "$stub/go" "$stub/refuse" "$@" &
pid=$!
while [ "$(readlink /proc/$pid/ns/user)" = "$(readlink /proc/self/ns/user)" ]; do sleep 0.01; done
echo "0 0 65536" >/proc/$pid/uid_map
echo "0 0 65536" >/proc/$pid/gid_map
echo go >"$stub/go"
wait $pid
