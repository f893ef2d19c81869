#!/bin/sh
# Runs a Windows program under Wine in a prefix of the build's own:
#   wine-emulator.sh <wine loader> <prefix folder> <win64|win32> program [args...]
# A fresh machine has no prefix; the first caller creates it while the others
# wait (CTest starts many tests at once), so no test ever sees one half made.
set -eu
loader=$1
prefix=$2
arch=$3
shift 3

export WINEPREFIX="$prefix"
export WINEARCH="$arch"
export WINEDEBUG=-all
# Without the first two Wine offers to download its .NET and HTML engines
# when it builds a prefix; nothing here needs them. Without its debugger a
# program that crashes (the death tests make some crash on purpose) ends at
# once with the exception's status: winedbg would hold the output open for
# half a minute, and the test with it.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winedbg.exe=d"

if [ ! -f "$prefix/.initialised" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.initialised" ]; then
      rm -rf "$prefix"
      "$loader" wineboot -i >/dev/null 2>&1 || { echo "wine-emulator: wineboot failed for $prefix" >&2; exit 1; }
      touch "$prefix/.initialised"
    fi
  ) 9>"$prefix.lock"
fi

# CMake hands imported programs (the Python interpreter of the script tests)
# to the emulator as well. Wine would start them, but lose their exit status:
# a failing script would pass. Only a Windows program (MZ) goes to Wine.
# Names that are no file (wineboot, cmd) are Wine's own programs.
if [ -f "$1" ] && [ "$(head -c 2 "$1")" != "MZ" ]; then
  exec "$@"
fi
# Wine's server and its background programs (services, devices, desktop)
# outlive the program that started them, and they keep that program's
# standard output and error open: whoever reads them (CTest, a pipe) waits
# until the server leaves. So the server is started here, with its background
# programs, on /dev/null. It stays 30 seconds after its last program, so the
# next one finds it and starts nothing of its own: a server three seconds
# away from leaving is also where a program now and then failed to start at
# all. A second server refuses to start while one runs, so this is cheap.
(
  flock 8
  # Neither may inherit the lock: the server would hold it as long as it runs.
  if "$(dirname "$loader")/wineserver" -p30 >/dev/null 2>&1 8>&-; then
    "$loader" wineboot </dev/null >/dev/null 2>&1 8>&- || true
  fi
) 8>"$prefix.server.lock"
exec "$loader" "$@"
