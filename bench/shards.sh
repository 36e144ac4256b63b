#!/usr/bin/env bash
# Many small files through the batch mode split into shards, as a job array or GNU
# parallel runs it on one machine:
#   bench/shards.sh [BUILD_DIR]      (default: build/release; built if out of date)
# FILES (default 200) copies of a generated clip of SECONDS_EACH (default 2) seconds,
# 320x240 with stereo sound, converted to FORMAT (default flv) by SHARDS (default
# "1 2 4") processes at once, each taking --shard K/N of one --files-from list with a
# shared --report. ROUNDS (default 3) runs of each; the table shows the median wall time,
# the files per hour it makes, and the files per hour --summary reads from the report.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/release}")
files=${FILES:-200}
seconds=${SECONDS_EACH:-2}
shards_list=${SHARDS:-1 2 4}
rounds=${ROUNDS:-3}
format=${FORMAT:-flv}

"$root/scripts/build.sh" "$build"
cli=$build/tools/flarovex-cli
fixture=$build/tests/fixtures/flarovex-fixture
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lib"
"$fixture" --size 320x240 --seconds "$seconds" "$work/clip.avi" >/dev/null 2>"$work/fixture.log" ||
  { cat "$work/fixture.log" >&2; exit 1; }
for i in $(seq -w 1 "$files"); do cp "$work/clip.avi" "$work/lib/clip-$i.avi"; done
find "$work/lib" -type f >"$work/list"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# run N: N shards at once over the list; prints the wall time in ms.
run() {
  local count=$1
  rm -rf "$work/out" "$work/report.jsonl" && mkdir -p "$work/out"
  local start pids=()
  start=$(now_ms)
  for k in $(seq 0 $((count - 1))); do
    "$cli" --format "$format" --out "$work/out" --files-from "$work/list" --shard "$k/$count" \
      --report "$work/report.jsonl" >/dev/null 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || { echo "a shard failed" >&2; exit 1; }; done
  echo $(( $(now_ms) - start ))
}

printf '%-34s %10s %12s %18s\n' "$files files of ${seconds} s, AVI to $format" "wall ms" "files/hour" \
  "--summary files/h"
for count in $shards_list; do
  times=()
  for _ in $(seq "$rounds"); do times+=("$(run "$count")"); done
  wall=$(median "${times[@]}")
  summary=$("$cli" --summary "$work/report.jsonl" | sed -n 's/^speed: \([0-9]*\) files\/hour.*/\1/p')
  printf '%-34s %10d %12.0f %18s\n' "$count shard(s) at once" "$wall" \
    "$(echo "$files * 3600000 / $wall" | bc -l)" "$summary"
done
echo "($(nproc) cores; ROUNDS=$rounds; the last round's report for --summary)"
