#!/usr/bin/env bash
# Builds the game's Debian package: scripts/package.sh [BUILD_DIR]  (default: build)
# Builds what the package holds (the game, its resource tree, the manual page), not the tests,
# in a Release build, then runs CPack; prints the path of the .deb it wrote.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build}
"$root/scripts/setup.sh" --target sweetcafe --target cafe_manpage "$build" -DCMAKE_BUILD_TYPE=Release
cd "$root/$build"
cpack -G DEB >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' CMakeCache.txt)
deb="$root/$build/sweet-cafe_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "package.sh: cpack wrote no $deb" >&2; exit 1; }
echo "$deb"
