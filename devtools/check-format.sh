#!/usr/bin/env bash
# Checks every C++ source against the repository's .clang-format without changing a byte.
# CTest runs it as `format`; `clang-format -i FILE` fixes a file it lists.
#   bash devtools/check-format.sh [ROOT]
set -uo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root" || exit 2

if ! command -v clang-format >/dev/null; then
  echo "format: clang-format is missing; run devtools/install-deps.sh test" >&2
  exit 1
fi

if [[ ! -f .clang-format ]]; then
  echo "format: no .clang-format in $root" >&2
  exit 1
fi

files=()
if [[ $(git rev-parse --show-toplevel 2>/dev/null) == "$root" ]]; then
  # Tracked sources only, so build folders and scratch files never count; a file deleted
  # but not yet committed is skipped.
  while IFS= read -r -d '' file; do
    [[ -f $file ]] && files+=("$file")
  done < <(git ls-files -z -- '*.cpp' '*.h')
else
  while IFS= read -r -d '' file; do
    files+=("$file")
  done < <(find . \( -path './build*' -o -path './.git' \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' \) -print0)
fi
if [[ ${#files[@]} -eq 0 ]]; then
  echo "format: no C++ sources found under $root" >&2
  exit 1
fi

# One message per file is enough to find it; the fix is clang-format -i either way.
if ! clang-format --style=file --dry-run --Werror --ferror-limit=1 "${files[@]}"; then
  echo "format: the files above do not follow .clang-format; run clang-format -i on them" >&2
  exit 1
fi
echo "format: ${#files[@]} sources follow .clang-format"
