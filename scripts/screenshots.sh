#!/usr/bin/env bash
# Makes the screenshots the AppStream description names: scripts/screenshots.sh [OUT_DIR]
# (default build/screenshots): home.png, selection.png and dress.png of the small phone in
# portrait (640 x 960), drawn headless by the built game, ready to publish at the address the
# build's CAFE_SCREENSHOTS names.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(mkdir -p "${1:-$root/build/screenshots}" && cd "${1:-$root/build/screenshots}" && pwd)
"$root/scripts/setup.sh" --target sweetcafe build -DCMAKE_BUILD_TYPE=Release >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/sweet-cafe-shots.XXXXXX")
trap 'rm -rf "$work"' EXIT
shoot() { # NAME SCRIPT-TEXT [game options...]
  local name=$1 text=$2
  shift 2
  printf '%b' "$text" >"$work/$name.script"
  (cd "$work" && SDL_AUDIODRIVER=dummy "$root/build/sweetcafe" --headless --resources "$root/build/res" \
    --data-dir "$work/data" --device small --script "$name.script" "$@" >"$name.log" 2>&1) ||
    { cat "$work/$name.log" >&2; exit 1; }
  mv "$work/$name.png" "$out/$name.png"
}
shoot home 'wait 2\nshot home.png\n'
shoot selection 'wait 2\nshot selection.png\n' --scene sel_func
# The dress scene with a hair style picked from the bench's first tool.
shoot dress 'wait 2\ntap 62 570\nwait 1\ntap 396 785\nwait 1\nshot dress.png\n' --scene dress
echo "screenshots in $out: home.png selection.png dress.png"
