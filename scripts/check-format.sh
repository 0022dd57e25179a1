#!/usr/bin/env bash
# Fails when a tracked C++ file is not as .clang-format lays it out; lists those files and
# the command that mends them.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests tools bench -name '*.cpp' -o -name '*.h')
fi
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1) || true
mapfile -t bad < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' <<<"$report" | sort -u)
if [[ ${#bad[@]} -gt 0 ]]; then
  printf 'Not formatted as .clang-format says:\n' >&2
  printf '  %s\n' "${bad[@]}" >&2
  printf 'Mend with: clang-format -i %s\n' "${bad[*]}" >&2
  exit 1
fi
echo "Formatting: ${#files[@]} files as .clang-format says."
