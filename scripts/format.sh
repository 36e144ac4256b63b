#!/usr/bin/env bash
# format.sh [--check]: formats the C++ sources with the pinned clang-format (14), or only
# lists the files that would change.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror $files
else
  clang-format -i $files
fi
