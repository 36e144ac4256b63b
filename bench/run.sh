#!/usr/bin/env bash
# Conversion benchmark of flarovex-cli: one 720p clip, three output formats.
#   bench/run.sh [BUILD_DIR]        (default: build/release; built if out of date)
# Per case: wall and CPU time, peak resident memory and output size of the whole clip
# (GNU time), then, on short cuts under callgrind, the share of instructions spent in
# the program's own code (the engine is linked into it; the libraries are not) and the
# calls its own code makes to memory allocators per frame once running (the difference
# between the cuts; progress is reported only at their end, so reports do not count).
# Environment: BENCH_DIR (work folder, default BUILD_DIR/bench), CUT_SHORT and CUT_LONG
# (seconds of the two callgrind cuts, default 1 and 3), CALLGRIND=0 to skip callgrind.
# Exits non-zero when a conversion fails.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/release}")
work=${BENCH_DIR:-$build/bench}
cut_short=${CUT_SHORT:-1}
cut_long=${CUT_LONG:-3}
callgrind=${CALLGRIND:-1}

# case name | output file | output options ("-i CLIP" comes before them)
cases=(
  "flv|out.flv|-f flv -vcodec flv -b 368k -r 15 -acodec libmp3lame"
  "mp4|out.mp4|-vcodec libx264 -b 1200k -acodec aac"
  "mpeg2|out.mpg|-f vob -vcodec mpeg2video -b 2000k -acodec mp2"
)

install_missing() {  # package command...
  local package=$1; shift
  for command in "$@"; do
    command -v "$command" >/dev/null 2>&1 && continue
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing $package"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$package" >/dev/null
    return
  done
}
install_missing time /usr/bin/time
[ "$callgrind" = 0 ] || install_missing valgrind valgrind callgrind_annotate

"$root/scripts/build.sh" "$build"
cli=$build/tools/flarovex-cli
fixture=$build/tests/fixtures/flarovex-fixture
mkdir -p "$work"

clip=$work/clip-1280x720-60s.mp4
if [ ! -s "$clip" ]; then
  echo "Generating $clip"
  "$fixture" --size 1280x720 --rate 30000/1001 --seconds 60 --vcodec libx264 \
    --vopts preset=ultrafast --vbitrate 4000000 --acodec aac --channels 2 --threads 0 \
    "${clip%.mp4}.part.mp4" >/dev/null 2>"$work/clip.log" || { cat "$work/clip.log" >&2; exit 1; }
  mv "${clip%.mp4}.part.mp4" "$clip"
fi

# "h:mm:ss" or "m:ss.ss" into seconds.
clock_seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }' <<<"$1"; }
field() { sed -n "s/^[[:space:]]*$1: //p" "$2"; }
# The frame count of the summary line "Done: ... N frames in ...".
frames_of() { sed -n 's/^Done: .* \([0-9][0-9]*\) frames in .*/\1/p' "$1"; }
# Why a run failed: its "Fail: ..." line, else the last line of its errors.
failure_of() { grep -m1 '^Fail: ' "$1.out" || tail -n1 "$1.err"; }

# One callgrind run of a cut; prints "total own media system allocs frames".
profile_cut() {  # name seconds extension options...
  local name=$1 seconds=$2 extension=$3; shift 3
  local stem=$work/$name-cut$seconds
  valgrind --tool=callgrind --callgrind-out-file="$stem.callgrind" \
    "$cli" --progress-interval 3600000 -i "$clip" -t "$seconds" "$@" "$stem.$extension" \
    >"$stem.out" 2>"$stem.err" || return 1
  awk -v own="$cli" -v callers=1 -f "$root/bench/callgrind_objects.awk" "$stem.callgrind" \
    >"$stem.allocs"
  local frames
  frames=$(frames_of "$stem.out")
  echo "$(awk -v own="$cli" -f "$root/bench/callgrind_objects.awk" "$stem.callgrind") ${frames:-0}"
}

status=0
rows=()
for entry in "${cases[@]}"; do
  IFS='|' read -r name output options <<<"$entry"
  read -ra opts <<<"$options"
  stem=$work/$name
  rm -f "$work/$output"
  echo "== $name: flarovex-cli -i $(basename "$clip") $options $output" >&2
  if ! /usr/bin/time -v -o "$stem.time" "$cli" -i "$clip" "${opts[@]}" "$work/$output" \
      >"$stem.out" 2>"$stem.err"; then
    rows+=("$(printf '%-6s FAILED: %s' "$name" "$(failure_of "$stem")")")
    status=1
    continue
  fi
  if [ ! -s "$work/$output" ]; then
    rows+=("$(printf '%-6s FAILED: finished without an output file' "$name")")
    status=1
    continue
  fi
  wall=$(clock_seconds "$(field 'Elapsed (wall clock) time (h:mm:ss or m:ss)' "$stem.time")")
  cpu=$(awk '{ printf "%.2f", $1 + $2 }' <<<"$(field 'User time (seconds)' "$stem.time") $(field 'System time (seconds)' "$stem.time")")
  peak_mb=$(awk '{ printf "%.1f", $1 / 1024 }' <<<"$(field 'Maximum resident set size (kbytes)' "$stem.time")")
  size_kb=$(( $(stat -c %s "$work/$output") / 1024 ))

  own="-" allocs="-"
  if [ "$callgrind" != 0 ]; then
    echo "   callgrind: cuts of $cut_short s and $cut_long s" >&2
    if short=$(profile_cut "$name" "$cut_short" "${output##*.}" "${opts[@]}") &&
       long=$(profile_cut "$name" "$cut_long" "${output##*.}" "${opts[@]}"); then
      read -r total own_ir _ _ allocs_long frames_long <<<"$long"
      read -r _ _ _ _ allocs_short frames_short <<<"$short"
      own=$(awk -v o="$own_ir" -v t="$total" 'BEGIN { printf "%.2f%%", t ? 100 * o / t : 0 }')
      allocs=$(awk -v a="$allocs_long" -v b="$allocs_short" -v f="$frames_long" -v g="$frames_short" \
        'BEGIN { if (f > g) printf "%.2f", (a - b) / (f - g); else print "n/a" }')
    else
      own="FAILED" allocs="FAILED"
      status=1
    fi
  fi
  rows+=("$(printf '%-6s %8s %8s %8s %10s %9s %12s' "$name" "$wall" "$cpu" "$peak_mb" "$size_kb" "$own" "$allocs")")
done

echo
printf '%-6s %8s %8s %8s %10s %9s %12s\n' case "wall s" "cpu s" "peak MB" "output kB" "own Ir" "allocs/frame"
printf '%s\n' "${rows[@]}"
echo "Goals: own Ir at most 3% of a conversion's instructions; no allocations per frame."
[ "$callgrind" = 0 ] || echo "Allocation calls of the program's own code, by caller: $work/*-cut*.allocs"
[ "$status" -eq 0 ] || echo "Some conversions failed; their output is in $work." >&2
exit "$status"
