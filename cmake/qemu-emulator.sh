#!/bin/sh
# Runs an aarch64 Linux program under qemu-user:
#   qemu-emulator.sh <qemu-aarch64> <sysroot> program [args...]
# The sysroot is the cross packages' own (/usr/aarch64-linux-gnu): the
# loader, libc.so.6 and libstdc++ of the one build the cross compiler links
# against.
set -eu
qemu=$1
sysroot=$2
shift 2

# CMake hands imported programs (the Python interpreter of the script tests)
# to the emulator as well. qemu refuses an x86 program with a status of its
# own, so a test that must fail would pass without having run. Only an
# aarch64 ELF (64-bit, little-endian, e_machine 183) goes to qemu; anything
# else runs as it is and keeps its own status.
program=$1
case $program in
  */*) ;;
  *) program=$(command -v -- "$program" || printf '%s' "$program") ;;
esac
header=$(od -An -tx1 -v -N20 -- "$program" 2>/dev/null | tr -d ' \n' || true)
case $header in
  7f454c460201????????????????????????b700) ;;
  *) exec "$@" ;;
esac

# -L alone is not enough. It makes qemu look for a file under the sysroot
# first and on the host second, and the aarch64 loader searches the multiarch
# folders (/lib/aarch64-linux-gnu) before /lib: with a libc6:arm64 of another
# build installed there, the sysroot's loader starts that libc.so.6, and the
# mismatched pair hangs in the first pthread_create. The guest's library path
# names the sysroot's own folder, which the loader searches before any other;
# the host's LD_LIBRARY_PATH (x86 folders) is no business of the guest's.
# The arm64 multiarch folder comes after it, for what only it has (the
# tests' libcrypto); its libc.so.6 is never reached.
exec "$qemu" -L "$sysroot" -E "LD_LIBRARY_PATH=$sysroot/lib:/usr/lib/aarch64-linux-gnu" "$@"
