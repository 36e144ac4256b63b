#!/usr/bin/env bash
# The window's benchmarks, on the offscreen platform:
#   bench/window.sh [BUILD_DIR]      (default: build/release; built if out of date)
# - start-up: time from starting the process until the main window first paints, over
#   RUNS runs (default 10): the fastest and the median;
# - adding: files added per second through Add File for FILES files (default 10000) in a
#   folder: until all are listed, and until every one is probed and its columns filled
#   in; the probe's own rate on them on one thread, and the longest gap between processed
#   events while adding; apart, the time to set up the open dialog.
# Goals: shown in under 0.5 s; 2,000 files/s or more; no gap over 100 ms.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/release}")
runs=${RUNS:-10}
files=${FILES:-10000}
export QT_QPA_PLATFORM=offscreen

"$root/scripts/build.sh" "$build"
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
# The start-up writes the first-run settings: keep them out of the user's.
export XDG_CONFIG_HOME=$config
# And the kept file list: a start-up reads it.
export XDG_DATA_HOME=$config/data

times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  shown=$("$build/bench/flarovex-bench-start" 2>/dev/null)
  times+=($(( (shown - start) / 1000000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "start-up to the window shown: fastest ${sorted[0]} ms, median ${sorted[$((runs / 2))]} ms ($runs runs)"

"$build/bench/flarovex-bench-adding" "$files" 2>/dev/null |
  awk '{ v[$1] = $2 } END {
    printf "adding %d files: all listed in %.2f s (%d files/s), all probed in %.2f s (%d files/s)\n",
      v["files"], v["listed_seconds"], v["listed_files_per_second"], v["seconds"], v["files_per_second"]
    printf "probe alone on one thread %d files/s; longest gap between handled events %.1f ms\n",
      v["probe_files_per_second"], v["longest_gap_ms"]
    printf "open dialog set-up before it: %.1f ms\n", v["dialog_ms"] }'
