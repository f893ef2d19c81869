#!/usr/bin/env bash
# Installs what cross-building the Windows profiles and running them under
# Wine needs, when missing. Debian packages only; run as root.
#
# The posix-thread variants of the MinGW-w64 compilers are the ones whose
# C++ runtime has std::thread and std::mutex (GoogleTest needs them); with
# -static the thread library is linked in like the rest of the runtime.
set -euo pipefail

packages=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
          binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
          wine wine64 wine32:i386
          libgcrypt-mingw-w64-dev)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

need_update=
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  if ! { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "install-windows-deps: apt-get failed" >&2
    exit 1
  fi
elif [[ -n "$need_update" ]]; then
  apt-get update -qq
fi

# The compilers must be the posix-thread ones even if another variant was
# installed first and holds the alternative.
for triple in x86_64-w64-mingw32 i686-w64-mingw32; do
  for tool in g++ gcc; do
    if [[ -x /usr/bin/$triple-$tool-posix ]]; then
      update-alternatives --quiet --set "$triple-$tool" "/usr/bin/$triple-$tool-posix" 2>/dev/null || true
    fi
  done
done

for tool in x86_64-w64-mingw32-g++ i686-w64-mingw32-g++ wine; do
  command -v "$tool" >/dev/null || { echo "install-windows-deps: $tool is missing after the install" >&2; exit 1; }
done
