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
# Real characters made by others, when they sit beside the repository, seed each reader with
# the files of its kind (they reach far deeper than the small seeds kept here).
real_seeds() {
  case $1 in
    fuzz_act) echo act ;;
    fuzz_air) echo air ;;
    fuzz_cmd) echo cmd ;;
    fuzz_inifile | fuzz_inistream) echo def cmd ;;
    fuzz_sff) echo sff ;;
    fuzz_snd) echo snd ;;
    fuzz_stateindex) echo cns st ;;
  esac
}
for target in build-fuzz/fuzz_*; do
  [[ -f $target && -x $target ]] || continue
  name=$(basename "$target")
  corpus="fuzz/corpus/$name"
  seeds="build-fuzz/seeds/$name"
  rm -rf "$seeds" && mkdir -p "$seeds" "build-fuzz/work/$name"
  [[ -d $corpus ]] && cp "$corpus"/* "$seeds"/
  for ext in $(real_seeds "$name"); do
    for real in ../shared/corpus ../shared/corpus-v2; do
      [[ -d $real ]] || continue
      find "$real" -type f -iname "*.$ext" -size -8M -print0 |
        while IFS= read -r -d '' file; do cp "$file" "$seeds/real-$(echo "$file" | md5sum | cut -c1-12).$ext"; done
    done
  done
  echo "fuzzing $name for ${FUZZ_SECONDS:-10}s from $(ls "$seeds" | wc -l) seeds"
  "$target" -max_total_time="${FUZZ_SECONDS:-10}" -print_final_stats=0 \
    "build-fuzz/work/$name" "$seeds" 2>build-fuzz/last.log \
    || { tail -40 build-fuzz/last.log; exit 1; }
done

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
cd build-asan
ctest --output-on-failure -j "$jobs" --timeout 120
