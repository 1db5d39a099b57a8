#!/usr/bin/env bash
# Plays the game beside a local cross-promotion list: scripts/more-games.sh [game options...]
# Serves the sample list of tests/e2e/list_server.py (three games, their icons, click callbacks)
# on 127.0.0.1 and starts the game with --more-games-url pointing at it; the server stops with
# the game. Builds what changed first, like ./play.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" --target sweetcafe build -DCMAKE_BUILD_TYPE=Release
exec python3 "$root/tests/e2e/list_server.py" "$root/build/sweetcafe" --resources "$root/build/res" \
  --more-games-url @LIST@ "$@"
