#!/usr/bin/env bash
# CPU of the game in a real window on a virtual display (Xvfb), start-up kept apart from the steady
# state: scripts/window-cpu.sh [--runs N] [--warmup S] [--seconds S] [--perf DIR] [game options...]
# (default: 3 runs of the home scene on the tablet, 3 s to settle, 10 s measured).
#
# Each run starts its own Xvfb (a 1280 x 1024 screen, so the tablet's window is 738 x 984), then the
# game with --window; it reads the game's and the display server's CPU time (all threads, from
# /proc) when the warm-up ends and when the measured span ends, and prints, per run:
#   start  - start to the first frame and exit (a separate --frames 1 run): milliseconds, peak MB
#   warmup - CPU seconds of the first S seconds (start-up, first frame, the title's entrance)
#   steady - CPU of the game per second of the measured span, as a share of one core
#   xvfb   - the display server's CPU over the same span (what presenting costs it)
# With --perf DIR each run also records a call-graph profile of the measured span into
# DIR/run-N.data and writes its flat summary to DIR/run-N.txt (perf adds its own overhead to that
# run's figures; perf comes from Debian's linux-perf). The machine may be shared: compare figures of runs made at the same time.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=3 warmup=3 seconds=10 perfdir=""
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --perf) perfdir=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    --help|-h) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || set -- --device tablet
work=$(mktemp -d "${TMPDIR:-/tmp}/sweet-cafe-cpu.XXXXXX")
xpid=""
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
tick=$(getconf CLK_TCK)
"$root/scripts/setup.sh" --target sweetcafe build -DCMAKE_BUILD_TYPE=Release >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; exit 1; }
game="$root/build/sweetcafe"

# CPU seconds (user + system, every thread) of a live process.
cpu() { awk -v t="$tick" '{ sub(/^.*\) /, ""); printf "%.3f", ($12 + $13) / t }' "/proc/$1/stat"; }

# Starts a fresh Xvfb; sets DISPLAY and xpid.
start_display() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xpid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}
stop_display() {
  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
  xpid=""
}

printf '%-4s %-18s %-10s %-14s %s\n' run start warmup steady xvfb
for i in $(seq "$runs"); do
  start_display
  s0=$(date +%s%N)
  SDL_AUDIODRIVER=dummy /usr/bin/time -f '%M' -o "$work/time" "$game" --window --resources "$root/build/res" --data-dir "$work/data" \
    --frames 1 "$@" >/dev/null 2>&1 || true
  s1=$(date +%s%N)
  start=$(awk -v ns=$((s1 - s0)) '{ printf "%.0f ms %.0f MB", ns / 1e6, $1 / 1024 }' "$work/time")
  SDL_AUDIODRIVER=dummy "$game" --window --resources "$root/build/res" --data-dir "$work/data" \
    --seconds "$((warmup + seconds + 2))" "$@" >"$work/run.log" 2>&1 &
  gpid=$!
  sleep "$warmup"
  g0=$(cpu "$gpid") x0=$(cpu "$xpid") t0=$(date +%s.%N)
  if [ -n "$perfdir" ]; then
    perf record -q -F 999 -g -p "$gpid" -o "$perfdir/run-$i.data" -- sleep "$seconds" 2>/dev/null
  else
    sleep "$seconds"
  fi
  g1=$(cpu "$gpid") x1=$(cpu "$xpid") t1=$(date +%s.%N)
  wait "$gpid" || { cat "$work/run.log" >&2; exit 1; }
  stop_display
  awk -v i="$i" -v s="$start" -v g0="$g0" -v g1="$g1" -v x0="$x0" -v x1="$x1" -v t0="$t0" -v t1="$t1" 'BEGIN {
    span = t1 - t0
    printf "%-4s %-18s %-10s %-14s %s\n", i, s, sprintf("%.2f s", g0),
      sprintf("%.2f %% core", 100 * (g1 - g0) / span), sprintf("%.2f %% core", 100 * (x1 - x0) / span) }'
  if [ -n "$perfdir" ]; then
    perf report -i "$perfdir/run-$i.data" --no-children --percent-limit 1 --stdio -g none 2>/dev/null \
      >"$perfdir/run-$i.txt" || true
  fi
done
grep -h "frames (" "$work/run.log" >&2 || true
