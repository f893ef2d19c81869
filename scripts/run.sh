#!/usr/bin/env bash
# Builds the default profile's three programs (3.2.2 x86-64: velmora,
# velmora-compare and velmora-locate, which the README uses next) and runs
# velmora. They need CMake and a C++ compiler only; those are installed when
# missing (as root, Debian packages). The tests' own packages are
# scripts/install-deps.sh's, and the tests are not built here.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v make >/dev/null || missing+=(make)
if ((${#missing[@]})); then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# The configure and build say nothing when they work; when one fails, its
# whole log (both outputs: the compiler's errors are on standard error, the
# lines that lead to them on standard output) is what the user needs.
log=$(mktemp)
quietly() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "run.sh: failed: $*" >&2
    rm -f "$log"
    exit 1
  fi
}
quietly cmake --preset x64-322
quietly cmake --build --preset x64-322 --target velmora velmora-compare velmora-locate
rm -f "$log"
exec build/x64-322/velmora
