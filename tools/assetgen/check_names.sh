#!/usr/bin/env bash
# Every image, sound and particle file the game asks for must exist in the resource tree.
#   check_names.sh GAME RES_DIR SOURCE_ROOT
# 1. Headless runs: every registered scene on every device class (portrait and landscape,
#    main and Android variants), seeded random play, and every end-to-end script; the
#    game's own "not found" and "unreadable" lines are collected.
# 2. A static look at the game's sources: every complete resource name written as a literal,
#    and every "%d" pattern, must match a file of the tree.
# 3. Every language of the tree (assets/iPhone/lang/<code>): random play in it, its files named
#    as common files (the search falls back to those), its voice lines other than the English.
# Fails listing each missing name once.
set -uo pipefail
game=${1:?game binary}
res=${2:?resource tree}
src=${3:?source root}
[ -x "$game" ] || { echo "check_names: no game binary at $game" >&2; exit 2; }
[ -d "$res/assets/iPhone" ] || { echo "check_names: no resource tree at $res" >&2; exit 2; }
# The runs work in a scratch folder (scripts write shots there), so every path is made absolute.
game=$(realpath "$game") res=$(realpath "$res") src=$(realpath "$src")
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}

work=$(mktemp -d "${TMPDIR:-/tmp}/check_names.XXXXXX")
trap 'rm -rf "$work"' EXIT
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 4)) && jobs=4

# --- 1. runs ------------------------------------------------------------------------------
# Scene names come from their registrations, so a new scene is checked without editing this.
mapfile -t scenes < <(grep -rhoE '(SceneRegistration[^(]*\(|registerScene\()"scene_[a-z_]+"' "$src/src" |
  grep -oE 'scene_[a-z_]+' | sort -u)
runs="$work/runs.txt"
: >"$runs"
n=0
for s in "${scenes[@]}"; do
  for dev in small tall tablet; do
    for extra in "" "--landscape" "--target android"; do
      n=$((n + 1))
      echo "$n --scene $s --device $dev $extra --seconds 6" >>"$runs"
    done
  done
done
# Random play from the start reaches sidebars, popups and scene changes the fixed runs do not.
for seed in 1 2 3 4; do
  for dev in small tall tablet; do
    n=$((n + 1))
    extra=""
    ((seed == 4)) && extra="--target android"
    echo "$n --monkey 1500 --seed $seed --device $dev $extra" >>"$runs"
  done
done
# Each language's own files are found first: random play in every one of them.
mapfile -t langs < <(find "$res/assets/iPhone/lang" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' 2>/dev/null | sort)
for lang in "${langs[@]}"; do
  n=$((n + 1))
  echo "$n --monkey 800 --seed 5 --device small --language $lang" >>"$runs"
done
for script in "$src"/tests/e2e/*.script; do
  [ -f "$script" ] || continue
  first=$(head -n1 "$script")
  args=""
  [[ $first =~ ^#[[:space:]]*args:(.*)$ ]] && args=${BASH_REMATCH[1]}
  # Scripts that need the cross-promotion list run beside its server, as their CTest does.
  server=""
  sed -n 2p "$script" | grep -qE '^#[[:space:]]*list server' && server="--list-server"
  n=$((n + 1))
  echo "$n $server --script $script $args" >>"$runs"
done

run_one() {
  local id=$1
  shift
  local runner=()
  if [ "${1:-}" = "--list-server" ]; then
    shift
    runner=(python3 "$src/tests/e2e/list_server.py")
  fi
  cd "$work" || return
  # shellcheck disable=SC2068
  timeout 120 "${runner[@]}" "$game" --headless --resources "$res" --data-dir "$work/data$id" --log "$work/log$id" $@ \
    >"$work/out$id" 2>&1
  echo "$? $*" >"$work/rc$id"
}
export -f run_one
export game res work src
xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ <"$runs"

missing="$work/missing.txt"
: >"$missing"
# Missing files, and files the game found but could not read (a broken tree).
pattern='=======invalid image path:------>|\[engine\] image not found: |\[audio\] sound not found: |\[engine\] particle file not found: |\[engine\] image unreadable: |\[engine\] particle file unreadable: |\[audio\] sound unreadable: '
for f in "$work"/out*; do
  id=${f##*/out}
  cat "$f" "$work/log$id" 2>/dev/null |
    grep -E "$pattern" | sed -E "s/^.*($pattern)[[:space:]]*/\\1 /" |
    while IFS= read -r line; do echo "$line  (run: $(cut -d' ' -f2- "$work/rc$id"))"; done >>"$missing"
done
crashed=0
for f in "$work"/rc*; do
  rc=$(cut -d' ' -f1 "$f")
  # 124: the time-out; >128: killed by a signal. A failing e2e script is its own test's business.
  if [ "$rc" = 124 ] || [ "$rc" -gt 128 ]; then
    echo "check_names: run ended abnormally (status $rc): $(cut -d' ' -f2- "$f")"
    crashed=1
  fi
done

# --- 2. sources ---------------------------------------------------------------------------
static="$work/static.txt"
: >"$static"
(cd "$res/assets/iPhone" && find . -path ./lang -prune -o \( -type f -o -type l \) -print | sed 's|^\./||') >"$work/files.txt"
exists() { [ -e "$res/assets/iPhone/$1" ] || [ -e "$res/$1" ]; }
while IFS= read -r name; do
  case $name in
  *%*)
    # A pattern: some file of the tree must match it ("%d" a number, "%s" a word).
    re=$(printf '%s' "$name" | sed -E 's/[][\.^$*+?(){}|]/\\&/g; s/%d/[0-9]+/g; s/%s/[^\/]+/g')
    if ! grep -qE "^$re\$" "$work/files.txt"; then
      echo "pattern without any file: $name" >>"$static"
    fi
    ;;
  */*) exists "$name" || echo "named in the sources, not in the tree: $name" >>"$static" ;;
  *)
    # A bare name is either at the root or completed by a folder in code: some file must carry it.
    exists "$name" || grep -qF "/$name" "$work/files.txt" ||
      echo "named in the sources, not in the tree: $name" >>"$static"
    ;;
  esac
done < <(for d in app framework game native scenes; do
  [ -d "$src/src/$d" ] && find "$src/src/$d" -name '*.cpp' -o -name '*.h'
done | xargs -r sed -E -e '\#^[[:space:]]*(//|[*])#d' -e 's#//[^"]*$##' | grep -oE '"[^"]*\.(png|mp3|plist)"' | tr -d '"' |
  grep -vE '^/|^\.|^%s$|^$' | sort -u)

# --- 3. languages ---------------------------------------------------------------------------
langfiles="$work/lang.txt"
: >"$langfiles"
for lang in "${langs[@]}"; do
  count=0
  while IFS= read -r name; do
    count=$((count + 1))
    if [ ! -e "$res/assets/iPhone/$name" ]; then
      echo "lang/$lang/$name: no common file of that name" >>"$langfiles"
    elif [[ $name == *.mp3 ]] && cmp -s "$res/assets/iPhone/lang/$lang/$name" "$res/assets/iPhone/$name"; then
      echo "lang/$lang/$name: the English voice line" >>"$langfiles"
    fi
  done < <(cd "$res/assets/iPhone/lang/$lang" && find . -type f | sed 's|^\./||')
  ((count)) || echo "lang/$lang: no files" >>"$langfiles"
done

status=0
if [ -s "$langfiles" ]; then
  echo "Language files that the game would not use as meant:"
  sed 's/^/  /' "$langfiles"
  status=1
fi
if [ -s "$missing" ]; then
  echo "Missing resources asked for at run time:"
  sort -u "$missing" | awk -F'  \\(run: ' '!seen[$1]++ {print "  " $0}'
  status=1
fi
if [ -s "$static" ]; then
  echo "Missing resources named in the sources:"
  sort -u "$static" | sed 's/^/  /'
  status=1
fi
((crashed)) && status=1
echo "check_names: $(wc -l <"$runs") runs (languages: ${langs[*]:-none}), $(sed 's/  (run: .*//' "$missing" | sort -u | wc -l) names missing at run time, $(wc -l <"$static") missing in the sources, $(wc -l <"$langfiles") language files amiss"
exit $status
