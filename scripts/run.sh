#!/usr/bin/env bash
# Builds the default profile (3.2.2 x86-64) and runs velmora.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v cmake >/dev/null && command -v g++ >/dev/null || scripts/install-deps.sh
[[ -d /usr/src/googletest ]] || scripts/install-deps.sh
cmake --preset x64-322 >/dev/null
cmake --build --preset x64-322 --target velmora >/dev/null
exec build/x64-322/velmora
