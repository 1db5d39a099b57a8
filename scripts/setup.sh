#!/usr/bin/env bash
# Shared by ./play and ./test: install missing Debian packages, configure and build incrementally.
# Usage: scripts/setup.sh [--target TARGET]... BUILD_DIR [cmake -D options...]
# Without --target everything is built (tests, benchmarks, fuzz replays); ./play builds only the
# game, which brings its resource tree with it. Options given for a build folder that was
# configured differently re-configure it, so a requested build type is never silently ignored.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
targets=()
while [ "${1:-}" = "--target" ]; do
  targets+=(--target "$2"); shift 2
done
build=${1:?usage: scripts/setup.sh [--target TARGET]... BUILD_DIR [cmake -D options...]}; shift
case $build in /*) dir=$build ;; *) dir=$root/$build ;; esac

packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libpixman-1-dev libcairo2-dev
  libpango1.0-dev libpng-dev libdeflate-dev libjpeg62-turbo-dev libcurl4-openssl-dev nlohmann-json3-dev libpugixml-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev espeak-ng sox lame xvfb xauth libgl1-mesa-dri python3
  fonts-dejavu-core gettext desktop-file-utils appstream dpkg-dev man-db)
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

# True when the cache lacks a -DNAME[:TYPE]=VALUE option or holds another value for it.
differs() {
  local cache=$1 opt name value have
  shift
  for opt in "$@"; do
    case $opt in -D*=*) ;; *) return 0 ;; esac
    name=${opt#-D}; name=${name%%=*}; name=${name%%:*}; value=${opt#*=}
    have=$(sed -n "s/^$name:[A-Z_]*=//p" "$cache")
    [ "$have" = "$value" ] || return 0
  done
  return 1
}

jobs=$(nproc 2>/dev/null || echo 2)
cache="$dir/CMakeCache.txt"
if [ ! -f "$cache" ]; then
  cmake -S "$root" -B "$dir" "$@" >&2
elif (($#)) && differs "$cache" "$@"; then
  echo "$build/ was configured otherwise; configuring it again with: $*" >&2
  cmake -S "$root" -B "$dir" "$@" >&2
fi
cmake --build "$dir" -j "$jobs" ${targets[@]+"${targets[@]}"} >&2
