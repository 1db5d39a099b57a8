#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (ASan + UBSan) and runs each for SECONDS.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (targets: csv_fuzz, plist_fuzz, ...)
# UBSan halts at its first report, as ASan does, so that every finding leaves a crash file
# (crash-*) in the current folder. FUZZ_JOBS bounds the build's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
secs=${1:-60}; shift || true
build=$root/build-fuzz
# Configured every time, so that a folder made with other flags is brought up to these.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCAFE_ASSETS=OFF -DCAFE_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all" >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in "$root"/tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "${f%.cpp}")"); done
fi
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}"
for t in "${targets[@]}"; do
  name=${t%_fuzz}
  work=$build/fuzz-corpus/$name
  mkdir -p "$work"
  "$build/tests/fuzz/$t" -max_total_time="$secs" "$work" "$root/tests/fuzz/corpus/$name"
done
