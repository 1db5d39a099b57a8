#!/usr/bin/env bash
# Line coverage of the readers the fuzz targets aim at, from their corpora: builds the replays
# with clang's source-based coverage (build-cov), replays each corpus that scripts/fuzz.sh grew
# (build-fuzz/fuzz-corpus/NAME, else the seeds alone) without mutations, and reports the lines of
# the files each target reads through.
# Usage: scripts/fuzz-coverage.sh [TARGET...]   (targets: more_games, picture, ...)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-cov
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCAFE_ASSETS=OFF -DCAFE_BENCH=OFF -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
declare -A files=(
  [csv]="src/app/ConfigCSV.cpp"
  [plist]="src/engine/Plist.cpp src/engine/ParticleSystem.cpp src/engine/SpriteFrameCache.cpp"
  [more_games]="src/game/MoreGamesData.cpp"
  [picture]="src/engine/ImageIO.cpp"
  [http]="src/native/HttpClient.cpp"
  [user_dirs]="src/native/Utils.cpp"
  [leftover]="src/native/HttpClient.cpp src/native/Utils.cpp src/app/common.cpp"
)
targets=("$@")
((${#targets[@]})) || targets=(csv plist more_games picture http user_dirs leftover)
llvm_cov=$(command -v llvm-cov || command -v llvm-cov-14)
llvm_profdata=$(command -v llvm-profdata || command -v llvm-profdata-14)
for t in "${targets[@]}"; do
  cmake --build "$build" -j "${FUZZ_JOBS:-4}" --target "${t}_fuzz_replay" >/dev/null
  # The seeds, and what the fuzzer added to them.
  dirs=("$root/tests/fuzz/corpus/$t")
  grown=$root/build-fuzz/fuzz-corpus/$t
  [ -d "$grown" ] && [ -n "$(ls -A "$grown")" ] && dirs+=("$grown")
  rm -f "$build/$t".*.profraw
  inputs=0
  for i in "${!dirs[@]}"; do
    LLVM_PROFILE_FILE=$build/$t.$i.profraw "$build/tests/fuzz/${t}_fuzz_replay" "${dirs[$i]}" 0 >/dev/null
    inputs=$((inputs + $(ls "${dirs[$i]}" | wc -l)))
  done
  "$llvm_profdata" merge -o "$build/$t.profdata" "$build/$t".*.profraw
  read -r -a srcs <<<"${files[$t]}"
  echo "== $t: $inputs inputs"
  "$llvm_cov" report ${SHOW_FUNCTIONS:+-show-functions} "$build/tests/fuzz/${t}_fuzz_replay" \
    -instr-profile="$build/$t.profdata" "${srcs[@]/#/$root/}" | c++filt
done
