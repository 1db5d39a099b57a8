#!/usr/bin/env bash
# The catalogue template: the texts the game shows (tr, N_), the words its art carries
# (word(job, "...") in the generator) and the lines its voices speak (the generator's list).
#   make-pot.sh SOURCE_ROOT ASSETGEN OUT.pot
set -euo pipefail
root=${1:?source root}
assetgen=${2:?generator}
out=${3:?output}
work=$(mktemp -d "${TMPDIR:-/tmp}/make-pot.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$root"
find src tools/assetgen/src \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort >"$work/files"
xgettext --from-code=UTF-8 --language=C++ --keyword --keyword=tr --keyword=N_ --keyword=word:2 \
  --add-comments=TRANSLATORS: --add-location=file --package-name="Sweet Cafe" --msgid-bugs-address="" \
  --files-from="$work/files" -o "$work/code.pot"
"$assetgen" --spoken-pot >"$work/spoken.pot"
msgcat --use-first "$work/code.pot" "$work/spoken.pot" -o "$out"
