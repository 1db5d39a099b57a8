#!/usr/bin/env bash
# Checks a built Debian package as a user's machine would see it: unpacked into a fresh root
# (dpkg-deb -x, no root rights needed), its files lie where a desktop looks for them, the desktop
# entry and the AppStream file validate, the manual page renders, its dependencies are Debian
# packages apt can resolve, and the installed game plays a short script headless without
# --resources and shows no advertising stand-in.
#   tests/package/check.sh PACKAGE.deb
set -euo pipefail
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/sweet-cafe-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

root="$work/root"
dpkg-deb -x "$deb" "$root"
game="$root/usr/bin/sweetcafe"
entry="$root/usr/share/applications/sweet-cafe.desktop"
for f in "$game" "$entry" "$root/usr/share/sweet-cafe/app.csv" "$root/usr/share/sweet-cafe/assets/iPhone/home/play.png" \
         "$root/usr/share/man/man6/sweetcafe.6.gz"; do
  [ -e "$f" ] || fail "not in the package: ${f#"$root"}"
done
for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256 512x512; do
  [ -s "$root/usr/share/icons/hicolor/$size/apps/sweet-cafe.png" ] || fail "no $size icon"
done
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "no AppStream metainfo"

desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -qx 'Exec="/usr/bin/sweetcafe"' "$entry" || fail "the desktop entry does not start /usr/bin/sweetcafe"
appstreamcli validate --no-net "${metainfo[0]}" || fail "the AppStream metainfo does not validate"
grep -q '<content_rating type="oars-1.1">' "${metainfo[0]}" || fail "the metainfo has no OARS content rating"
grep -q '<launchable type="desktop-id">sweet-cafe.desktop</launchable>' "${metainfo[0]}" ||
  fail "the metainfo does not name the desktop entry"
page=$(MANWIDTH=80 man -l "$root/usr/share/man/man6/sweetcafe.6.gz" 2>&1) || fail "the manual page does not render"
for word in --headless --script --ad-stand-ins "SCRIPT COMMANDS"; do
  grep -qF -- "$word" <<<"$page" || fail "the manual page lacks $word"
done

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libcairo2 libpixman-1-0 libcurl4 fonts-dejavu-core; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# apt resolves the dependencies against the machine's Debian sources (a simulation: nothing installed).
apt-get install --simulate -qq "$deb" >/dev/null || fail "apt cannot resolve the package's dependencies: $depends"

# The installed game, started from elsewhere, finds its tree beside its program.
mkdir "$work/run"
cd "$work/run"
SDL_AUDIODRIVER=dummy "$game" --version | grep -qx "sweetcafe $(dpkg-deb -f "$deb" Version)" || fail "--version"
SDL_AUDIODRIVER=dummy "$game" --headless --script "$here/installed.script" --data-dir data --log run.log >out.txt 2>&1 ||
  { cat out.txt >&2; fail "the installed game's script failed"; }
for bad in "not found" "invalid image path" "particle file unreadable"; do
  ! grep -q "$bad" run.log || fail "the installed game lacks files (\"$bad\")"
done
echo "package check: $(basename "$deb") unpacks, validates and plays"
