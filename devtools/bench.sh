#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them (sprites, animation scripts), then
# times our PCX decoder against Pillow's on the same sprites.
set -euo pipefail
cd "$(dirname "$0")/.."
bash devtools/install-deps.sh build bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMV_TESTS=OFF -DMV_BENCH=ON >/dev/null
cmake --build build-bench --target SpriteBench AirBench
build-bench/bin/SpriteBench "$@"
build-bench/bin/AirBench "$@"
/usr/bin/python3 bench/compare_pillow.py build-bench/bin/SpriteBench
