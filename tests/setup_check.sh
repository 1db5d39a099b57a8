#!/usr/bin/env bash
# scripts/setup.sh with stand-ins for cmake (recording its calls) and dpkg-query: a build folder configured with
# another build type is configured again with the one asked for (not silently kept), one that
# agrees is only built, and --target builds just that target.
#   tests/setup_check.sh SETUP_SH WORK_DIR
set -euo pipefail
setup=$1 work=$2
rm -rf "$work" && mkdir -p "$work/bin" "$work/build"
calls="$work/calls"
cat >"$work/bin/cmake" <<STUB
#!/bin/sh
echo "\$*" >>"$calls"
STUB
# Every package counts as installed: the check never reaches apt-get.
printf '#!/bin/sh\necho "install ok installed"\n' >"$work/bin/dpkg-query"
chmod +x "$work/bin/cmake" "$work/bin/dpkg-query"
export PATH="$work/bin:$PATH"
fail() { echo "setup check: $*" >&2; echo "cmake was called with:" >&2; cat "$calls" >&2; exit 1; }
run() { : >"$calls"; "$setup" "$@" 2>"$work/err" || fail "setup.sh $* failed: $(cat "$work/err")"; }

printf 'CMAKE_BUILD_TYPE:STRING=Debug\nCAFE_BENCH:BOOL=ON\n' >"$work/build/CMakeCache.txt"
run "$work/build" -DCMAKE_BUILD_TYPE=Release
grep -q -- "-B $work/build -DCMAKE_BUILD_TYPE=Release\$" "$calls" || fail "a Debug folder asked for Release is not configured again"
grep -q "configured otherwise" "$work/err" || fail "the new configuration is not said"

printf 'CMAKE_BUILD_TYPE:STRING=Release\nCAFE_BENCH:BOOL=OFF\n' >"$work/build/CMakeCache.txt"
run "$work/build" -DCMAKE_BUILD_TYPE=Release -DCAFE_BENCH=OFF
! grep -q -- "-S " "$calls" || fail "a folder configured as asked is configured again"
grep -qx -- "--build $work/build -j [0-9]*" "$calls" || fail "the whole tree is not built"

run --target sweetcafe "$work/build" -DCMAKE_BUILD_TYPE=Release
grep -qx -- "--build $work/build -j [0-9]* --target sweetcafe" "$calls" || fail "--target does not build just the game"
echo "setup check: re-configures on another build type, builds only what is asked"
