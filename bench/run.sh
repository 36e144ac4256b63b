#!/usr/bin/env bash
# Conversion benchmark of Flarovex, side by side with HandBrakeCLI, on one generated
# 1280x720 29.97 fps H.264 + AAC clip.
#   bench/run.sh [BUILD_DIR]        (default: build/release; built if out of date)
# Cases: MP4 (x264 + AAC), FLV (Flash video + MP3 at 15 fps) and MPEG-2 by flarovex-cli;
# today's formats (MP4 H.264 and H.265, WebM VP9 and AV1, MKV H.264, MOV ProRes) by its
# batch form with the program's own settings;
# two MP4 conversions through the engine component, at once (two worker threads) and in
# turn (one). HandBrakeCLI runs the same codecs, preset, bit rates, frame rate, picture
# size and audio layout where it has them (its own processes for the two tasks: both at
# once, then one after the other); footnotes say where it has not.
# Per case and program: wall and CPU time, peak resident memory (GNU time; summed over
# the processes that run at once) and output size, and the ratios Flarovex/HandBrake of
# wall and peak. For the flarovex-cli cases, on short cuts under callgrind: the share of
# instructions spent in the program's own code (the engine is linked into it; the
# libraries are not) and the calls its own code makes to memory allocators per frame
# once running (the difference between the cuts; progress is reported only at their
# end, so reports do not count).
# Environment: BENCH_DIR (work folder, default BUILD_DIR/bench), CLIP_SECONDS (length of
# the clip, default 60; each length has a file of its own), CUT_SHORT and CUT_LONG
# (seconds of the two callgrind cuts, default 1 and 3), CALLGRIND=0 to skip callgrind,
# HANDBRAKE=0 to skip HandBrakeCLI, BASELINE_FLV and BASELINE_MPEG2 (wall seconds of an
# earlier run of that case, for the goal line), BASELINE_CLI (the flarovex-cli of an
# earlier build: each flarovex-cli case then runs it and this build in turn, ROUNDS times,
# default 3, and the goal line compares their medians; a shared machine's speed drifts by
# more than the gains measured). HandBrakeCLI runs in the same rounds. Medians of wall
# and CPU and the highest peak are shown when a case runs more than once.
# Exits non-zero when a Flarovex conversion fails; a failing HandBrakeCLI run is shown.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/release}")
work=${BENCH_DIR:-$build/bench}
clip_seconds=${CLIP_SECONDS:-60}
cut_short=${CUT_SHORT:-1}
cut_long=${CUT_LONG:-3}
callgrind=${CALLGRIND:-1}
handbrake=${HANDBRAKE:-1}
baseline_flv=${BASELINE_FLV:-}
baseline_mpeg2=${BASELINE_MPEG2:-}
baseline_cli=${BASELINE_CLI:-}
rounds=${ROUNDS:-$([ -n "$baseline_cli" ] && echo 3 || echo 1)}

# The clip, as the fixture writes it; HandBrakeCLI is told to keep all of it.
clip_width=1280
clip_height=720
clip_rate=30000/1001
clip_sample_rate=44100

# case | flarovex-cli output | its options ("-i CLIP" comes before them) |
# HandBrakeCLI output | its options (empty: it has nothing alike) | footnote on its columns
# libx264 runs its default preset, medium, which HandBrakeCLI is given by name.
# Cases whose options start with "--format" run the batch form on the clip: the
# program's own settings for one of today's formats (Normal quality); HandBrakeCLI gets
# the same encoder, speed preset, constant quality, sound codec, bit rate and rate.
cases=(
  "mp4|out.mp4|-vcodec libx264 -b 1200k -acodec aac -ab 128k|hb.mp4|-f av_mp4 -e x264 --encoder-preset medium -b 1200 -E av_aac -B 128|"
  "flv|out.flv|-f flv -vcodec flv -b 368k -r 15 -acodec libmp3lame|||HandBrakeCLI has no FLV container and no Flash video (flv1) encoder: n/a"
  "mpeg2|out.mpg|-f vob -vcodec mpeg2video -b 2000k -acodec mp2|hb-mpeg2.mkv|-f av_mkv -e mpeg2 -b 2000 -E mp3 -B 128|HandBrakeCLI has no MPEG program stream container and no MP2 encoder: MPEG-2 video in MKV with MP3 audio at the same bit rates"
  "mp4-h264|out-h264.mp4|--format mp4-h264|hb-h264.mp4|-f av_mp4 -O -e x264 --encoder-preset medium -q 23 -E av_aac -B 160 --arate 48|x264 medium at constant quality 23 (Flarovex with a lookahead of 20 pictures, HandBrakeCLI of 40), AAC 160 kbit/s 48 kHz, index at the front"
  "mp4-h265|out-h265.mp4|--format mp4-h265|hb-h265.mp4|-f av_mp4 -O -e x265 --encoder-preset superfast -q 26 -E av_aac -B 160 --arate 48|x265 superfast at constant quality 26, AAC 160 kbit/s 48 kHz, index at the front"
  "webm-vp9|out-vp9.webm|--format webm-vp9|hb-vp9.webm|-f av_webm -e VP9 --encoder-preset veryfast -q 32 -E opus -B 128 --arate 48|libvpx VP9 at constant quality 32, Flarovex at speed 5 (deadline good), HandBrakeCLI at its fastest preset, veryfast; Opus 128 kbit/s"
  "webm-av1|out-av1.webm|--format webm-av1|hb-av1.webm|-f av_webm -e svt_av1 --encoder-preset 8 -q 34 -E opus -B 128 --arate 48|SVT-AV1 preset 8 at constant quality 34, Opus 128 kbit/s"
  "mkv-h264|out-h264.mkv|--format mkv-h264|hb-h264.mkv|-f av_mkv -e x264 --encoder-preset medium -q 23 -E av_aac -B 160 --arate 48|as mp4-h264, in Matroska"
  "mov-prores|out-prores.mov|--format mov-prores|||HandBrakeCLI has no ProRes encoder: n/a"
)
# The rows held to today's formats' goals: wall <= 0.9x and peak <= 0.6x HandBrakeCLI's.
today_cases=(mp4-h264 mp4-h265 webm-vp9 webm-av1 mkv-h264)
# The two tasks: the mp4 case twice.
pair_case=mp4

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
handbrake_note=""
if [ "$handbrake" = 0 ]; then
  handbrake_note="HandBrakeCLI columns skipped (HANDBRAKE=0)."
elif ! install_missing handbrake-cli HandBrakeCLI || ! command -v HandBrakeCLI >/dev/null 2>&1; then
  handbrake=0
  handbrake_note="HandBrakeCLI columns skipped: the package handbrake-cli could not be installed."
fi

"$root/scripts/build.sh" "$build"
cli=$build/tools/flarovex-cli
component=$build/bench/flarovex-bench-component
fixture=$build/tests/fixtures/flarovex-fixture
mkdir -p "$work"

clip=$work/clip-${clip_width}x${clip_height}-${clip_seconds}s.mp4
if [ ! -s "$clip" ]; then
  echo "Generating $clip"
  "$fixture" --size "${clip_width}x${clip_height}" --rate "$clip_rate" --seconds "$clip_seconds" \
    --vcodec libx264 --vopts preset=ultrafast --vbitrate 4000000 \
    --acodec aac --channels 2 --sample-rate "$clip_sample_rate" --threads 0 \
    "${clip%.mp4}.part.mp4" >/dev/null 2>"$work/clip.log" || { cat "$work/clip.log" >&2; exit 1; }
  mv "${clip%.mp4}.part.mp4" "$clip"
fi

# HandBrakeCLI's options for the clip's picture, rate and sound as they are: no cropping,
# scaling or filters, a constant rate, the first audio track in stereo, no subtitles.
hb_keep=(
  --crop 0:0:0:0 --width "$clip_width" --height "$clip_height" --non-anamorphic
  --rate "$(awk -v r="$clip_rate" 'BEGIN { split(r, p, "/"); printf "%.2f", p[1] / p[2] }')" --cfr
  --audio 1 --mixdown stereo --arate "$(awk -v r="$clip_sample_rate" 'BEGIN { print r / 1000 }')"
  --subtitle none --no-markers
  --no-deinterlace --no-bwdif --no-decomb --no-comb-detect --no-detelecine --no-hqdn3d
  --no-nlmeans --no-chroma-smooth --no-unsharp --no-lapsharp --no-deblock --no-grayscale
)

# "h:mm:ss" or "m:ss.ss" into seconds.
clock_seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }' <<<"$1"; }
field() { sed -n "s/^[[:space:]]*$1: //p" "$2"; }
# The frame count of the summary line "Done: ... N frames in ...".
frames_of() { sed -n 's/^Done: .* \([0-9][0-9]*\) frames in .*/\1/p' "$1"; }
# Why a run failed: its "Fail: ..." or "task N: failed ..." line, else the last line of
# its errors.
failure_of() { grep -m1 -e '^Fail: ' -e '^task [0-9]*: failed' "$1.out" || tail -n1 "$1.err"; }

# Runs a command under GNU time: STEM.time, and its output in STEM.out and STEM.err.
timed() {  # stem command...
  local stem=$1; shift
  /usr/bin/time -v -o "$stem.time" "$@" >"$stem.out" 2>"$stem.err"
}
# "wall cpu peak" of a timed run: seconds, seconds, kB.
usage_of() {  # stem
  local t=$1.time
  echo "$(clock_seconds "$(field 'Elapsed (wall clock) time (h:mm:ss or m:ss)' "$t")")" \
    "$(awk '{ printf "%.2f", $1 + $2 }' <<<"$(field 'User time (seconds)' "$t") $(field 'System time (seconds)' "$t")")" \
    "$(field 'Maximum resident set size (kbytes)' "$t")"
}
# "wall cpu peak" of runs one after the other: times and CPU add up, the peak is the
# highest one.
usage_in_turn() {  # stem...
  for stem in "$@"; do usage_of "$stem"; done |
    awk '{ w += $1; c += $2; if ($3 > p) p = $3 } END { printf "%.2f %.2f %d\n", w, c, p }'
}
# "wall cpu peak" of runs at once that took WALL seconds together: CPU and peaks add up.
usage_at_once() {  # wall stem...
  local wall=$1; shift
  for stem in "$@"; do usage_of "$stem"; done |
    awk -v w="$wall" '{ c += $2; p += $3 } END { printf "%.2f %.2f %d\n", w, c, p }'
}
# "wall cpu peak" of several runs of one conversion: the medians of wall and CPU time,
# the highest peak.
usage_median() {  # stem...
  local usages middle=$((($# + 1) / 2))
  usages=$(for stem in "$@"; do usage_of "$stem"; done)
  column() { cut -d' ' -f"$1" <<<"$usages" | sort -n; }
  echo "$(column 1 | sed -n "${middle}p") $(column 2 | sed -n "${middle}p") $(column 3 | tail -n1)"
}
now() { date +%s.%N; }
seconds_since() { awk -v s="$1" -v e="$(now)" 'BEGIN { printf "%.2f", e - s }'; }
# Total size of files in kB.
size_kb() { echo $(( $(stat -c %s "$@" | awk '{ s += $1 } END { print s + 0 }') / 1024 )); }
# "peak MB" from kB, or the text given when it is not a number.
megabytes() { awk -v k="$1" 'BEGIN { if (k ~ /^[0-9]+$/) printf "%.1f", k / 1024; else print k }'; }
# A / B with two decimals, or "n/a" when either is not a number.
ratio() {
  awk -v a="$1" -v b="$2" \
    'BEGIN { if (a ~ /^[0-9.]+$/ && b ~ /^[0-9.]+$/ && b > 0) printf "%.2f", a / b; else print "n/a" }'
}
# Options "-name value ..." as the component's words "name=value ...".
option_words() { awk '{ for (i = 1; i < NF; i += 2) printf "%s%s=%s", (i > 1 ? " " : ""), substr($i, 2), $(i + 1) }' <<<"$1"; }

# One flarovex-cli conversion of the clip under GNU time into WORK/OUTPUT: the engine form
# ("-i CLIP options OUTPUT"), or the batch form for options starting with "--format",
# whose file is then moved to OUTPUT.
flarovex_run() {  # stem cli output options...
  local stem=$1 program=$2 output=$3; shift 3
  if [ "$1" != --format ]; then
    timed "$stem" "$program" -i "$clip" "$@" "$work/$output"
    return
  fi
  local folder=$stem.out.d name
  rm -rf "$folder"
  mkdir -p "$folder"
  name=$(basename "${clip%.*}").${output##*.}
  timed "$stem" "$program" "$@" --out "$folder" "$clip" && mv "$folder/$name" "$work/$output"
}

# One HandBrakeCLI conversion of the clip under GNU time; fails without an output.
handbrake_run() {  # stem output options...
  local stem=$1 output=$2; shift 2
  rm -f "$output"
  timed "$stem" HandBrakeCLI -i "$clip" -o "$output" "${hb_keep[@]}" "$@" && [ -s "$output" ]
}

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

# Own instructions and allocations per frame of a case, from two cuts: "own allocs".
profile_case() {  # name extension options...
  local name=$1 extension=$2; shift 2
  local short long total own_ir allocs_long frames_long allocs_short frames_short
  echo "   callgrind: cuts of $cut_short s and $cut_long s" >&2
  short=$(profile_cut "$name" "$cut_short" "$extension" "$@") || return 1
  long=$(profile_cut "$name" "$cut_long" "$extension" "$@") || return 1
  read -r total own_ir _ _ allocs_long frames_long <<<"$long"
  read -r _ _ _ _ allocs_short frames_short <<<"$short"
  awk -v o="$own_ir" -v t="$total" 'BEGIN { printf "%.2f%% ", t ? 100 * o / t : 0 }'
  awk -v a="$allocs_long" -v b="$allocs_short" -v f="$frames_long" -v g="$frames_short" \
    'BEGIN { if (f > g) printf "%.2f\n", (a - b) / (f - g); else print "n/a" }'
}

row_format='%-10s %7s %7s %7s %8s  %7s %7s %7s %8s  %6s %6s  %7s %12s\n'
status=0
rows=()
notes=()
declare -A wall_of=() cpu_of=() wall_ratio=() peak_ratio=() baseline_wall_of=()

# Adds the table row of a case: its Flarovex and HandBrakeCLI "wall cpu peak size"
# (or a word for all four) and its own-code figures.
add_row() {  # name "flarovex usage" "handbrake usage" own allocs
  local name=$1 own=$4 allocs=$5 fw fc fp fk hw hc hp hk
  read -r fw fc fp fk <<<"$2"
  read -r hw hc hp hk <<<"$3"
  : "${fc:=$fw}" "${fp:=$fw}" "${fk:=$fw}" "${hc:=$hw}" "${hp:=$hw}" "${hk:=$hw}"
  wall_of[$name]=$fw
  cpu_of[$name]=$fc
  wall_ratio[$name]=$(ratio "$fw" "$hw")
  peak_ratio[$name]=$(ratio "$fp" "$hp")
  # shellcheck disable=SC2059  # the format is the table's
  rows+=("$(printf "$row_format" "$name" "$fw" "$fc" "$(megabytes "$fp")" "$fk" \
    "$hw" "$hc" "$(megabytes "$hp")" "$hk" "${wall_ratio[$name]}" "${peak_ratio[$name]}" \
    "$own" "$allocs")")
}

for entry in "${cases[@]}"; do
  IFS='|' read -r name output options hb_output hb_options note <<<"$entry"
  read -ra opts <<<"$options"
  read -ra hb_opts <<<"$hb_options"
  stem=$work/$name
  rm -f "$work/$output"
  echo "== $name: flarovex-cli -i $(basename "$clip") $options $output" >&2
  flarovex=FAILED
  stems=() baseline_stems=() hb_stems=() failed="" hb_failed=""
  [ "$handbrake" = 0 ] || [ -z "$hb_options" ] || echo "   HandBrakeCLI $hb_options -o $hb_output" >&2
  for ((round = 1; round <= rounds; round++)); do
    # An earlier build that does not know a format fails its case; a note says so.
    if [ -n "$baseline_cli" ]; then
      rm -f "$work/base-$output"
      if flarovex_run "$stem-base$round" "$baseline_cli" "base-$output" "${opts[@]}"; then
        baseline_stems+=("$stem-base$round")
      else
        notes+=("$name: the baseline flarovex-cli failed: $(failure_of "$stem-base$round")")
      fi
    fi
    rm -f "$work/$output"
    if ! flarovex_run "$stem$round" "$cli" "$output" "${opts[@]}"; then
      failed="$name: flarovex-cli failed: $(failure_of "$stem$round")"
      break
    elif [ ! -s "$work/$output" ]; then
      failed="$name: flarovex-cli finished without an output file"
      break
    fi
    stems+=("$stem$round")
    if [ "$handbrake" != 0 ] && [ -n "$hb_options" ] && [ -z "$hb_failed" ]; then
      if handbrake_run "$work/hb-$name$round" "$work/$hb_output" "${hb_opts[@]}"; then
        hb_stems+=("$work/hb-$name$round")
      else
        hb_failed=$work/hb-$name$round.err
      fi
    fi
  done
  if [ -n "$failed" ]; then
    notes+=("$failed")
    status=1
  else
    flarovex="$(usage_median "${stems[@]}") $(size_kb "$work/$output")"
  fi
  if [ "${#baseline_stems[@]}" -gt 0 ]; then
    read -r base_wall _ <<<"$(usage_median "${baseline_stems[@]}")"
    baseline_wall_of[$name]=$base_wall
    notes+=("$name: baseline flarovex-cli $(usage_median "${baseline_stems[@]}" |
      awk '{ printf "%s s wall, %s s CPU, %.1f MB peak", $1, $2, $3 / 1024 }'), medians of $rounds runs in turn with this build")
  fi

  own="-" allocs="-"
  # The own code's figures come from the engine form's cases, whose cuts take "-t".
  if [ "$callgrind" != 0 ] && [ "${opts[0]}" != --format ]; then
    if profiled=$(profile_case "$name" "${output##*.}" "${opts[@]}"); then
      read -r own allocs <<<"$profiled"
    else
      own=FAILED allocs=FAILED
      notes+=("$name: a callgrind cut failed; its output is in $work")
      status=1
    fi
  fi

  handbrake_usage="-"
  if [ "$handbrake" != 0 ] && [ -z "$hb_options" ]; then
    handbrake_usage="n/a"
  elif [ -n "$hb_failed" ]; then
    handbrake_usage="failed"
    notes+=("$name: HandBrakeCLI failed; its log is $hb_failed")
  elif [ "${#hb_stems[@]}" -gt 0 ]; then
    handbrake_usage="$(usage_median "${hb_stems[@]}") $(size_kb "$work/$hb_output")"
  fi
  [ "$handbrake" = 0 ] || [ -z "$note" ] || notes+=("$name: $note")
  add_row "$name" "$flarovex" "$handbrake_usage" "$own" "$allocs"
done

# The two tasks: the same conversion twice, through the component and by HandBrakeCLI.
for entry in "${cases[@]}"; do
  IFS='|' read -r name _ options _ hb_options _ <<<"$entry"
  [ "$name" = "$pair_case" ] && break
done
words=$(option_words "$options")
read -ra hb_opts <<<"$hb_options"
declare -A pair_threads=([at-once]=2 [in-turn]=1)
for mode in at-once in-turn; do
  label="2 ${mode/-/ }"
  stem=$work/pair-$mode
  outputs=("$stem-1.$pair_case" "$stem-2.$pair_case")
  rm -f "${outputs[@]}"
  echo "== $label: flarovex-bench-component ${pair_threads[$mode]}, twice: $words" >&2
  flarovex=FAILED
  if ! timed "$stem" "$component" "${pair_threads[$mode]}" \
      "$clip" "${outputs[0]}" "$words" "$clip" "${outputs[1]}" "$words"; then
    notes+=("$label: flarovex-bench-component failed: $(failure_of "$stem")")
    status=1
  elif [ ! -s "${outputs[0]}" ] || [ ! -s "${outputs[1]}" ]; then
    notes+=("$label: flarovex-bench-component finished without both output files")
    status=1
  else
    flarovex="$(usage_of "$stem") $(size_kb "${outputs[@]}")"
  fi

  handbrake_usage="-"
  if [ "$handbrake" != 0 ]; then
    echo "   HandBrakeCLI $hb_options, twice ${mode/-/ }" >&2
    hb_stems=("$work/hb-pair-$mode-1" "$work/hb-pair-$mode-2")
    hb_outputs=("${hb_stems[0]}.$pair_case" "${hb_stems[1]}.$pair_case")
    ok=1
    if [ "$mode" = at-once ]; then
      started=$(now)
      handbrake_run "${hb_stems[0]}" "${hb_outputs[0]}" "${hb_opts[@]}" & first=$!
      handbrake_run "${hb_stems[1]}" "${hb_outputs[1]}" "${hb_opts[@]}" & second=$!
      wait "$first" || ok=0
      wait "$second" || ok=0
      together=$(seconds_since "$started")
      [ "$ok" = 0 ] || handbrake_usage="$(usage_at_once "$together" "${hb_stems[@]}")"
    else
      for i in 0 1; do
        handbrake_run "${hb_stems[$i]}" "${hb_outputs[$i]}" "${hb_opts[@]}" || ok=0
      done
      [ "$ok" = 0 ] || handbrake_usage="$(usage_in_turn "${hb_stems[@]}")"
    fi
    if [ "$ok" = 0 ]; then
      handbrake_usage="failed"
      notes+=("$label: HandBrakeCLI failed; its logs are $work/hb-pair-$mode-*.err")
    else
      handbrake_usage+=" $(size_kb "${hb_outputs[@]}")"
    fi
  fi
  add_row "$label" "$flarovex" "$handbrake_usage" "-" "-"
done
notes+=("2 at once, 2 in turn: the $pair_case case twice; Flarovex as one process through the engine component (2 and 1 worker threads), HandBrakeCLI as two processes, at once (peaks summed) or one after the other")
[ -z "$handbrake_note" ] || notes+=("$handbrake_note")

# One goal's part of the summary line: "what RATIO x OF (<= LIMIT: met)".
goal() {  # what ratio of limit
  if [[ ! $2 =~ ^[0-9.]+$ ]]; then
    printf '%s x %s: not measured' "$1" "$3"
  elif awk -v v="$2" -v l="$4" 'BEGIN { exit !(v <= l) }'; then
    printf '%s %sx %s (<= %s: met)' "$1" "$2" "$3" "$4"
  else
    printf '%s %sx %s (<= %s: missed)' "$1" "$2" "$3" "$4"
  fi
}
# Nothing slower than the earlier build: wall at most 1.0x its own.
baseline_goal() {  # case baseline-seconds
  if [ -n "${baseline_wall_of[$1]:-}" ]; then
    goal "$1 wall" "$(ratio "${wall_of[$1]}" "${baseline_wall_of[$1]}")" \
      "baseline build's ${baseline_wall_of[$1]} s" 1.0
  elif [ -z "$2" ]; then
    printf '%s wall: BASELINE_CLI or BASELINE_%s unset' "$1" "${1^^}"
  else
    goal "$1 wall" "$(ratio "${wall_of[$1]}" "$2")" "baseline $2 s" 1.0
  fi
}
# The share of the machine's cores a case kept busy: "what N% (>= LIMIT%: met)".
busy_goal() {  # case limit-percent
  local cores busy
  cores=$(nproc)
  busy=$(awk -v c="${cpu_of[$1]}" -v w="${wall_of[$1]}" -v n="$cores" \
    'BEGIN { if (w > 0 && c ~ /^[0-9.]+$/) printf "%.0f", 100 * c / (w * n) }')
  if [ -z "$busy" ]; then
    printf '%s cores busy: not measured' "$1"
  elif [ "$busy" -ge "$2" ]; then
    printf '%s cores busy %s%% of %s (>= %s%%: met)' "$1" "$busy" "$cores" "$2"
  else
    printf '%s cores busy %s%% of %s (>= %s%%: missed)' "$1" "$busy" "$cores" "$2"
  fi
}

echo
printf '%-10s %-32s  %-32s  %-13s  %s\n' "" "Flarovex" "HandBrakeCLI" "Flarovex/HB" "Flarovex own code"
# shellcheck disable=SC2059  # the format is the table's
printf "$row_format" case "wall s" "cpu s" "peak MB" "out kB" "wall s" "cpu s" "peak MB" "out kB" \
  wall peak "own Ir" "allocs/frame"
printf '%s\n' "${rows[@]}"
printf '  %s\n' "${notes[@]}"
echo "Goals: $(goal "mp4 wall" "${wall_ratio[mp4]}" HB 0.9), $(goal peak "${peak_ratio[mp4]}" HB 0.6), $(busy_goal mp4 97);" \
  "$(baseline_goal flv "$baseline_flv"); $(baseline_goal mpeg2 "$baseline_mpeg2");" \
  "$(goal "2 at once wall" "$(ratio "${wall_of[2 at once]}" "${wall_of[2 in turn]}")" "in turn" 1)."
today_goals=()
for name in "${today_cases[@]}"; do
  today_goals+=("$(goal "$name wall" "${wall_ratio[$name]:-}" HB 0.9), $(goal peak "${peak_ratio[$name]:-}" HB 0.6)")
done
echo "Goals of today's formats: $(IFS=';'; echo "${today_goals[*]}" | sed 's/;/; /g')."
echo "Goals of the own code: own Ir at most 3% of a conversion's instructions; no allocations per frame."
[ "$callgrind" = 0 ] || echo "Allocation calls of the program's own code, by caller: $work/*-cut*.allocs"
[ "$status" -eq 0 ] || echo "Some conversions failed; their output is in $work." >&2
exit "$status"
