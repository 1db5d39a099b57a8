#!/usr/bin/env bash
# The template is the one the sources make, and every catalogue translates all of it.
#   check.sh SOURCE_ROOT ASSETGEN
set -uo pipefail
root=${1:?source root}
assetgen=${2:?generator}
work=$(mktemp -d "${TMPDIR:-/tmp}/po-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$root/po/make-pot.sh" "$root" "$assetgen" "$work/fresh.pot" || exit 1
status=0
# Both ways: no text missing from the template, none left over in it.
msgcmp --use-untranslated "$root/po/sweet-cafe.pot" "$work/fresh.pot" ||
  { echo "po/sweet-cafe.pot lacks texts of the sources: run the update-po target"; status=1; }
msgcmp --use-untranslated "$work/fresh.pot" "$root/po/sweet-cafe.pot" ||
  { echo "po/sweet-cafe.pot holds texts the sources no longer have: run the update-po target"; status=1; }
while read -r ll; do
  [[ $ll =~ ^[a-z] ]] || continue
  # Untranslated and fuzzy entries count as missing.
  msgcmp "$root/po/$ll.po" "$work/fresh.pot" || { echo "po/$ll.po: texts without a translation"; status=1; }
  msgfmt --check -o /dev/null "$root/po/$ll.po" || { echo "po/$ll.po: does not compile"; status=1; }
done <"$root/po/LINGUAS"
exit $status
