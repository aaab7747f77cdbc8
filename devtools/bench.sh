#!/usr/bin/env bash
# Builds the programs and the benchmarks in release mode, runs every benchmark, then prints
# the ratios against their floors and against Pillow in one run (bench/ratios.py).
set -euo pipefail
cd "$(dirname "$0")/.."
bash devtools/install-deps.sh build bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMV_TESTS=OFF -DMV_BENCH=ON >/dev/null
cmake --build build-bench
for bench in build-bench/bin/*Bench; do
  "$bench" "$@"
done
/usr/bin/python3 bench/ratios.py build-bench/bin
