#!/usr/bin/env bash
# Installs what is missing, checks the format and that includes follow the folders'
# order, then builds and runs the whole test suite twice, a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build, and the component's
# threading tests a third time under ThreadSanitizer; then the batch mode runs under a
# real single-node Slurm and GNU parallel, and the fuzz targets replay their kept inputs
# and run briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export TSAN_OPTIONS=halt_on_error=1:suppressions=$root/tests/tsan.supp

jobs=$(nproc)
status=0
echo "== format check"
"$root/scripts/format.sh" --check || { echo "run ./scripts/format.sh"; status=1; }
echo "== layer check"
python3 "$root/scripts/check-layers.py" "$root" || status=1
for variant in release asan tsan; do
  dir="$root/build/$variant"
  opts=()
  only=()
  case $variant in
    asan) opts=(-DCMAKE_BUILD_TYPE=Debug -DFLAROVEX_SANITIZE=ON) ;;
    tsan) opts=(-DCMAKE_BUILD_TYPE=Debug -DFLAROVEX_TSAN=ON); only=(-R 'ComponentStressTest|ComponentTest|Driver\.|StageOverlap') ;;
  esac
  echo "== $variant build"
  "$root/scripts/build.sh" "$dir" "${opts[@]}"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "${only[@]}") || status=1
done
echo "== job runners: a Slurm job array and GNU parallel over one library"
"$root/tests/runners/job-runners.sh" "$root/build/release" || status=1
echo "== fuzz targets: kept inputs, then a short run each"
"$root/scripts/fuzz.sh" --smoke 20 || status=1
exit $status
