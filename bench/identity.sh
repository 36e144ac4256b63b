#!/usr/bin/env bash
# Byte-identity check for changes that must not change behaviour: converts one
# generated 20 s 1280x720 H.264 + AAC clip into every catalogue format with an earlier
# build's flarovex-cli and with this build's, and compares the outputs byte for byte.
#   bench/identity.sh EARLIER_CLI [BUILD_DIR]     (default: build/release)
# Ogg outputs (OGG, OPUS) carry a random stream serial in every page (and so every
# page's checksum differs): for them equal sizes count. Matroska ones (MKV, WebM) carry
# random segment and track numbers: for them equal sizes with at most a few dozen bytes
# apart count.
# FORMATS="flv mp4-h264" limits the run to some short names.
# Exits non-zero when any output differs or either build fails a format.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
earlier=$(realpath "${1:?usage: bench/identity.sh EARLIER_CLI [BUILD_DIR]}")
build=$(realpath -m "${2:-$root/build/release}")
cli=$build/tools/flarovex-cli
fixture=$build/tests/fixtures/flarovex-fixture
work=${BENCH_DIR:-$build/bench}/identity
mkdir -p "$work"

clip=$work/reference-20s.mp4
if [ ! -s "$clip" ]; then
  "$fixture" --size 1280x720 --rate 30000/1001 --seconds 20 --vcodec libx264 \
    --acodec aac --channels 2 --sample-rate 44100 "$work/reference.part.mp4" >/dev/null 2>&1
  mv "$work/reference.part.mp4" "$clip"
fi

formats=${FORMATS:-$("$cli" --list-formats | cut -f1 | grep -v '^$')}
differ=0
for name in $formats; do
  for side in earlier this; do
    rm -rf "${work:?}/$side" && mkdir -p "$work/$side"
  done
  "$earlier" --format "$name" --out "$work/earlier" --overwrite "$clip" >"$work/earlier.log" 2>&1 ||
    { echo "$name: earlier build failed"; differ=1; continue; }
  "$cli" --format "$name" --out "$work/this" --overwrite "$clip" >"$work/this.log" 2>&1 ||
    { echo "$name: this build failed"; differ=1; continue; }
  a=$(find "$work/earlier" -type f | head -1)
  b=$(find "$work/this" -type f | head -1)
  if cmp -s "$a" "$b"; then
    echo "$name: identical ($(stat -c %s "$b") bytes)"
  elif [[ $b =~ \.(ogg|opus)$ ]] && [ "$(stat -c %s "$a")" = "$(stat -c %s "$b")" ]; then
    echo "$name: same size, Ogg serials differ ($(stat -c %s "$b") bytes)"
  elif [[ $b =~ \.(mkv|webm)$ ]] && [ "$(stat -c %s "$a")" = "$(stat -c %s "$b")" ] &&
    [ "$(cmp -l "$a" "$b" | wc -l)" -le 64 ]; then
    echo "$name: same size, $(cmp -l "$a" "$b" | wc -l) bytes of random stream numbers apart ($(stat -c %s "$b") bytes)"
  else
    echo "$name: DIFFERENT ($(stat -c %s "$a") vs $(stat -c %s "$b") bytes)"
    differ=1
  fi
done
exit $differ
