#!/usr/bin/env bash
# Builds the program and starts it. Without a display it runs the window under Xvfb and
# saves a screenshot instead. Extra arguments go to mv32 (a file to open, "/i", ...).
set -euo pipefail
cd "$(dirname "$0")/.."
bash devtools/install-deps.sh build run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV_TESTS=OFF >/dev/null
cmake --build build --target mv32
args=("$@")
# Without a file to open, the sample character comes up: a copy of it, so saving it never
# touches the template the program offers.
sample=build/sample-character/sample.def
if [[ ${#args[@]} -eq 0 && -d build/bin/Templates/Sample ]]; then
  [[ -f $sample ]] || { mkdir -p build/sample-character && cp build/bin/Templates/Sample/* build/sample-character/; }
  args=("$sample")
fi

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec build/bin/mv32 "${args[@]}"
fi
echo "No display available."
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is not installed, so the window cannot be shown." >&2
  exit 1
fi
shot="$PWD/build/mv32-screenshot.png"
echo "Running the window under Xvfb to take a screenshot..."
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  build/bin/mv32 "$@" & pid=$!
  sleep 5
  import -window root "'"$shot"'"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true' _ "${args[@]}"
echo "Screenshot: $shot"
