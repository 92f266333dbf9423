#!/usr/bin/env bash
# The tree follows .clang-format: lists every C++ file that does not and fails.
# `bash tools/check-style.sh --fix` rewrites them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "style: ${#bad[@]} file(s) differ from .clang-format (bash tools/check-style.sh --fix):" >&2
  printf '   %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "style: ${#files[@]} files follow .clang-format"
