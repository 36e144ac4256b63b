#!/usr/bin/env bash
# fuzz.sh TARGET SECONDS: runs one fuzz target (FuzzProbe, FuzzEngineInput, FuzzOptions,
#   FuzzScript) for SECONDS on its corpus in build/fuzz/corpus, seeded from the fixture
#   generator; an input that crashes, hangs or leaks is kept in tests/fuzz/crashes/TARGET.
# fuzz.sh --replay: runs every target once over its kept inputs.
# fuzz.sh --smoke SECONDS: --replay, then each target for SECONDS from its seeds only.
# Builds the targets first (clang 14, AddressSanitizer, UndefinedBehaviorSanitizer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/fuzz"
targets=(FuzzProbe FuzzEngineInput FuzzOptions FuzzScript)

CC=clang-14 CXX=clang++-14 "$root/scripts/build.sh" "$dir" -DFLAROVEX_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
# Slow inputs are hangs from 60 s on; the libraries may allocate a lot for a large picture.
limits=(-timeout=60 -rss_limit_mb=4096 -malloc_limit_mb=4096)

seeds() {
  if [ ! -d "$dir/seeds/$1" ]; then "$dir/tests/fuzz/flarovex-fuzz-seeds" "$dir/seeds"; fi
  echo "$dir/seeds/$1"
}

replay() {
  local target=$1 kept="$root/tests/fuzz/crashes/$1"
  local inputs=("$kept"/*)
  [ -e "${inputs[0]}" ] || return 0
  echo "-- $target: replaying ${#inputs[@]} kept input(s)"
  "$dir/tests/fuzz/$target" "${limits[@]}" "${inputs[@]}" >"$dir/$target.replay.log" 2>&1 ||
    { tail -40 "$dir/$target.replay.log"; return 1; }
}

run() {
  local target=$1 seconds=$2 corpus=$3
  local kept="$root/tests/fuzz/crashes/$target"
  mkdir -p "$corpus" "$kept"
  echo "-- $target: $seconds s"
  # The kept inputs are read as corpus too, so each run starts where the last found faults.
  "$dir/tests/fuzz/$target" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$kept/" "$corpus" "$(seeds "$target")" "$kept" \
    >"$dir/$target.log" 2>&1 || { tail -60 "$dir/$target.log"; return 1; }
  grep -E '^stat::number_of_executed_units|^Done' "$dir/$target.log" | tail -1 || true
}

case "${1:-}" in
  --replay)
    status=0
    for target in "${targets[@]}"; do replay "$target" || status=1; done
    exit $status
    ;;
  --smoke)
    seconds=${2:?--smoke SECONDS}
    status=0
    for target in "${targets[@]}"; do
      replay "$target" || status=1
      scratch=$(mktemp -d)
      run "$target" "$seconds" "$scratch" || status=1
      rm -rf "$scratch"
    done
    exit $status
    ;;
  *)
    target=${1:?usage: fuzz.sh TARGET SECONDS | --replay | --smoke SECONDS}
    seconds=${2:?usage: fuzz.sh TARGET SECONDS}
    run "$target" "$seconds" "$dir/corpus/$target"
    ;;
esac
