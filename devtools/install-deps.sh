#!/usr/bin/env bash
# Installs the Debian packages a group of tasks needs, and only those still missing.
# Usage: devtools/install-deps.sh build|run|test ...   (works as root or through sudo)
set -euo pipefail

declare -A groups=(
  [build]="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core libgif-dev libsndfile1-dev qt6-multimedia-dev libqscintilla2-qt6-dev qt6-translations-l10n libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libswresample-dev"
  [run]="xvfb xauth x11-apps imagemagick sox ffmpeg fonts-noto-cjk"
  [test]="libgtest-dev libgmock-dev clang clang-format libclang-rt-14-dev sox"
  [bench]="libbenchmark-dev python3-pil"
)

wanted=()
for group in "$@"; do
  [[ -n "${groups[$group]:-}" ]] || { echo "unknown group: $group" >&2; exit 2; }
  for pkg in ${groups[$group]}; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      wanted+=("$pkg")
    fi
  done
done
[[ ${#wanted[@]} -eq 0 ]] && exit 0

echo "Installing: ${wanted[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${wanted[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${wanted[@]}"
