#!/usr/bin/env bash
# Shared by ./play and ./test: install missing Debian packages, configure and build incrementally.
# Usage: scripts/setup.sh BUILD_DIR [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1; shift

packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libpixman-1-dev libcairo2-dev
  libpango1.0-dev libjpeg62-turbo-dev libcurl4-openssl-dev nlohmann-json3-dev libpugixml-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev espeak-ng sox lame xvfb xauth libgl1-mesa-dri python3
  fonts-dejavu-core gettext)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}" >&2
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$root/$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/$build" "$@" >&2
fi
cmake --build "$root/$build" -j "$jobs" >&2
