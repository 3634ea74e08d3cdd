#!/usr/bin/env bash
# Formats the C++ sources git tracks with .clang-format; `--check` only lists
# the files that would change and fails when there are any. The style is read
# by one formatter version (Debian 12's clang-format 14): another version lays
# some lines out differently, so it is refused rather than used.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

formatter=${CLANG_FORMAT:-}
if [ -z "$formatter" ]; then
  for c in clang-format-14 clang-format; do
    if command -v "$c" >/dev/null && "$c" --version | grep -q 'version 14\.'; then
      formatter=$c
      break
    fi
  done
fi
if [ -z "$formatter" ]; then
  echo "format.sh: needs clang-format version 14 (Debian package clang-format-14)" >&2
  exit 2
fi

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  # One line per file that would change (with its first difference).
  if ! out=$("$formatter" --style=file --dry-run --Werror "${files[@]}" 2>&1); then
    echo "$out" | grep -o '^[^:]*:[0-9]*:[0-9]*: error' | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
    echo "format.sh: run scripts/format.sh to format them" >&2
    exit 1
  fi
  echo "format.sh: ${#files[@]} files formatted"
  exit 0
fi
"$formatter" --style=file -i "${files[@]}"
