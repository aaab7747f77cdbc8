#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, gives every file
# reader a short fuzzing run, then runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash devtools/install-deps.sh build test
jobs=$(nproc)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMV_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"

# Fuzzing smoke run: a few seconds per reader, with clang's libFuzzer.
CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$jobs"
for target in build-fuzz/fuzz_*; do
  [[ -f $target && -x $target ]] || continue
  corpus="fuzz/corpus/$(basename "$target")"
  mkdir -p "build-fuzz/work/$(basename "$target")"
  echo "fuzzing $(basename "$target") for ${FUZZ_SECONDS:-10}s"
  "$target" -max_total_time="${FUZZ_SECONDS:-10}" -print_final_stats=0 \
    "build-fuzz/work/$(basename "$target")" $( [[ -d $corpus ]] && echo "$corpus" ) 2>build-fuzz/last.log \
    || { tail -40 build-fuzz/last.log; exit 1; }
done

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
cd build-asan
ctest --output-on-failure -j "$jobs" --timeout 120
