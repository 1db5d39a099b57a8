#!/usr/bin/env bash
# The catalogue template: the texts the game shows (tr, N_), the words its art carries
# (word(job, "...") in the generator) and the lines its voices speak (the generator's list).
#   make-pot.sh SOURCE_ROOT ASSETGEN OUT.pot [--merge]
# With --merge every catalogue of LINGUAS is merged with the new template (new texts wait
# untranslated).
set -euo pipefail
root=${1:?source root}
assetgen=${2:?generator}
out=${3:?output}
work=$(mktemp -d "${TMPDIR:-/tmp}/make-pot.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$root"
find src tools/assetgen/src \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort >"$work/files"
# The game has no address for reports on its texts: xgettext's warning about that is noise.
xgettext --from-code=UTF-8 --language=C++ --keyword --keyword=tr --keyword=N_ --keyword=word:2 \
  --add-comments=TRANSLATORS: --add-location=file --package-name="Sweet Cafe" \
  --files-from="$work/files" -o "$work/code.pot" 2>"$work/xgettext.err" || { cat "$work/xgettext.err" >&2; exit 1; }
"$assetgen" --spoken-pot >"$work/spoken.pot"
msgcat --use-first "$work/code.pot" "$work/spoken.pot" -o "$out"
if [ "${4:-}" = "--merge" ]; then
  while read -r ll; do
    [[ $ll =~ ^[a-z] ]] || continue
    msgmerge --quiet --update --backup=none --no-fuzzy-matching "$root/po/$ll.po" "$out"
  done <"$root/po/LINGUAS"
fi
