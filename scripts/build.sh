#!/usr/bin/env bash
# build.sh DIR [cmake options...]: configures (once) and builds into DIR.
# Prints the build log only when the build fails.
set -euo pipefail
dir=$1; shift
root=$(cd "$(dirname "$0")/.." && pwd)
log="$dir.log"
mkdir -p "$(dirname "$dir")"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@" >"$log" 2>&1 || { cat "$log"; exit 1; }
fi
cmake --build "$dir" >"$log" 2>&1 || { cat "$log"; exit 1; }
