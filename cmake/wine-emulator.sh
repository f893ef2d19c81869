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
# Without these Wine offers to download its .NET and HTML engines when it
# builds a prefix; nothing here needs them.
export WINEDLLOVERRIDES="mscoree=;mshtml="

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
# Wine's own server leaves three seconds after its last program; a program
# that starts while it is leaving can fail at once without running (seen
# under load, as a test that fails in 0.01 s and passes when run again).
# A server of this prefix that stays 30 seconds makes that rare; a second
# one refuses to start while it runs, so this is cheap for every program.
"$(dirname "$loader")/wineserver" -p30 >/dev/null 2>&1 || true
exec "$loader" "$@"
