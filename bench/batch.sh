#!/usr/bin/env bash
# Many small files through the batch mode, against the same conversions as separate
# engine calls:
#   bench/batch.sh [BUILD_DIR]      (default: build/release; built if out of date)
# FILES (default 40) generated MP3 files of SECONDS (default 3) seconds each, converted
# to WAV: one flarovex-cli engine call per file in turn, then the batch mode once per
# JOBS value (default "1 2 auto"; "none" runs it without --jobs). BASELINE_CLI (the flarovex-cli of an earlier build)
# adds a batch row of that build. Each case runs ROUNDS times (default 3); the table
# shows the median wall time and its ratio to the separate calls.
# Goals: the batch mode at most 1.5x the separate calls; with --jobs 2 at most 0.8x.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/release}")
files=${FILES:-40}
seconds=${SECONDS_EACH:-3}
jobs_list=${JOBS:-1 2 auto}
rounds=${ROUNDS:-3}
baseline_cli=${BASELINE_CLI:-}
format="WAV - Waveform Audio (*.wav)"

"$root/scripts/build.sh" "$build"
cli=$build/tools/flarovex-cli
fixture=$build/tests/fixtures/flarovex-fixture
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"

"$fixture" --vcodec none --acodec libmp3lame --seconds "$seconds" --sample-rate 44100 \
  --channels 2 "$work/source.mp3" >/dev/null 2>"$work/fixture.log" ||
  { cat "$work/fixture.log" >&2; exit 1; }
inputs=()
for i in $(seq -w 1 "$files"); do
  cp "$work/source.mp3" "$work/in/song-$i.mp3"
  inputs+=("$work/in/song-$i.mp3")
done

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The median of the arguments.
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# separate: one engine call per file.
run_separate() {
  local out=$work/out-separate
  rm -rf "$out" && mkdir -p "$out"
  for input in "${inputs[@]}"; do
    "$cli" -i "$input" "$out/$(basename "${input%.mp3}").wav" >/dev/null 2>&1
  done
}

# batch CLI [ARGS...]: the batch mode over every file.
run_batch() {
  local program=$1; shift
  local out=$work/out-batch
  rm -rf "$out" && mkdir -p "$out"
  "$program" --format "$format" --out "$out" "$@" "${inputs[@]}" >/dev/null 2>&1
}

# time_case NAME COMMAND...: ROUNDS runs; prints the median in milliseconds.
time_case() {
  local times=()
  for _ in $(seq "$rounds"); do
    local start
    start=$(now_ms)
    "$@" || { echo "$1 failed" >&2; exit 1; }
    times+=($(( $(now_ms) - start )))
  done
  median "${times[@]}"
}

separate=$(time_case run_separate)
printf '%-36s %9s %8s\n' "$files files of ${seconds} s, MP3 to WAV" "wall ms" "ratio"
printf '%-36s %9d %8s\n' "separate engine calls" "$separate" "1.00"
row() {  # label milliseconds
  printf '%-36s %9d %8.2f\n' "$1" "$2" "$(echo "$2 / $separate" | bc -l)"
}
if [ -n "$baseline_cli" ]; then
  row "batch mode, baseline build" "$(time_case run_batch "$baseline_cli")"
fi
for jobs in $jobs_list; do
  if [ "$jobs" = none ]; then
    row "batch mode" "$(time_case run_batch "$cli")"
  else
    row "batch mode --jobs $jobs" "$(time_case run_batch "$cli" --jobs "$jobs")"
  fi
done
