#!/usr/bin/env bash
# The batch mode under real job runners, as the recipes in docs/ use it:
#   tests/runners/job-runners.sh [BUILD_DIR]      (default: build/release)
# Installs Slurm (slurm-wlm, munge) and GNU parallel when missing, starts munge and a
# single-node Slurm from a slurm.conf generated for this host (its own ports, state and
# logs in a scratch folder), and stops them again at the end, however the script ends.
#   Slurm: 48 files in three folders with the same names, a 4-task job array; one task is
#   cancelled (scancel: SIGTERM) while it converts, then the array is submitted again.
#   GNU parallel: the same library in 2 shards.
# Each ends with 48 outputs at their mirrored paths, all whole and none twice, no
# temporary file left, and a report whose last word for every input is done or skipped.
# Where Slurm cannot start here, its part is skipped with the reason; parallel still runs.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/release}")
cli=$build/tools/flarovex-cli
fixture=$build/tests/fixtures/flarovex-fixture
[ -x "$cli" ] && [ -x "$fixture" ] || { echo "build $build first" >&2; exit 1; }

if ! command -v sbatch >/dev/null || ! command -v munged >/dev/null ||
   ! command -v parallel >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    slurm-wlm munge parallel >/dev/null
fi

work=$(mktemp -d /tmp/flarovex-runners-XXXXXX)
chmod 755 "$work"
daemons=()
cleanup() {
  if [ -n "${SLURM_CONF:-}" ] && [ -f "$SLURM_CONF" ]; then
    scontrol shutdown >/dev/null 2>&1 || true
  fi
  for pidfile in "${daemons[@]}"; do
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
  done
  sleep 1
  for pidfile in "${daemons[@]}"; do
    [ -f "$pidfile" ] && kill -9 "$(cat "$pidfile")" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# ---- the library: 48 files, three folders holding the same 16 names
lib=$work/lib
"$fixture" --size 320x240 --seconds 6 "$work/clip.avi" >/dev/null 2>"$work/fixture.log" ||
  { cat "$work/fixture.log" >&2; exit 1; }
for folder in a b c; do
  mkdir -p "$lib/$folder"
  for i in $(seq -w 1 16); do cp "$work/clip.avi" "$lib/$folder/clip $i.avi"; done
done
find "$lib" -type f -print0 >"$work/list"
expected=$(cd "$lib" && find . -type f | sed 's/\.avi$/.flv/' | sort)

# check OUT REPORT: every input's output once, whole, and the report's last words.
check() {
  local out=$1 report=$2
  local found
  found=$(cd "$out" && find . -type f | sort)
  [ "$found" = "$expected" ] || { diff <(echo "$expected") <(echo "$found") >&2 || true;
    fail "$out does not hold exactly one output per input at its mirrored path"; }
  # Identical inputs make identical outputs: one cut short would differ.
  local sizes
  sizes=$(find "$out" -type f -printf '%s\n' | sort -u | wc -l)
  [ "$sizes" -eq 1 ] || fail "outputs of identical inputs differ in size: one is not whole"
  python3 - "$report" "$lib" <<'PY' || fail "the report is incomplete"
import json, os, sys
report, lib = sys.argv[1], sys.argv[2]
last = {}
for line in open(report, encoding="utf-8", errors="surrogateescape"):
    try:
        record = json.loads(line)
    except ValueError:
        continue
    last[record["input"]] = record
inputs = {os.path.join(d, f) for d, _, fs in os.walk(lib) for f in fs}
missing = inputs - set(last)
wrong = {i: r["outcome"] for i, r in last.items() if r["outcome"] not in ("done", "skipped")}
if missing or wrong or len(last) != len(inputs):
    print("missing:", sorted(missing)[:5], "not done:", wrong, file=sys.stderr)
    sys.exit(1)
PY
  "$cli" --summary "$report" >"$work/summary.txt" || fail "--summary: $(cat "$work/summary.txt")"
  grep -q "^48 inputs: .* 0 failed, 0 stopped$" "$work/summary.txt" ||
    fail "summary: $(cat "$work/summary.txt")"
}

# ---- GNU parallel: two shards of one list
start=$(date +%s)
mkdir -p "$work/out-parallel"
parallel --halt now,fail=1 "$cli" --format flv --out "$work/out-parallel" --keep-tree "$lib" \
  --files-from "$work/list" -0 --shard {}/2 --skip-existing \
  --report "$work/parallel.jsonl" ">$work/parallel-{}.log" ::: 0 1 ||
  fail "GNU parallel: a shard failed"
check "$work/out-parallel" "$work/parallel.jsonl"
echo "GNU parallel, 2 shards: 48 outputs, report complete ($(( $(date +%s) - start )) s)"

# ---- Slurm: a single node, this host
skip_slurm() { echo "SKIPPED Slurm: $*"; exit 0; }
start=$(date +%s)
host=$(hostname -s)
export SLURM_CONF=$work/slurm/slurm.conf
mkdir -p "$work/slurm/state" "$work/slurm/spool" "$work/munge" "$work/munge-run"
chmod 755 "$work/slurm"
# munge: its own key, socket and files, so nothing of the system's is touched.
mungekey --create --keyfile="$work/munge/munge.key" >/dev/null 2>&1 ||
  dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
chown -R munge:munge "$work/munge" "$work/munge-run"
chmod 700 "$work/munge"
chmod 755 "$work/munge-run"  # the socket's folder: every user's to reach
chmod 400 "$work/munge/munge.key"
socket=$work/munge-run/munge.socket
daemons+=("$work/munge-run/munged.pid")
runuser -u munge -- munged --key-file="$work/munge/munge.key" --socket="$socket" \
  --pid-file="$work/munge-run/munged.pid" --log-file="$work/munge/munged.log" \
  --seed-file="$work/munge/munged.seed" >/dev/null 2>&1 ||
  skip_slurm "munged does not start: $(tail -2 "$work/munge/munged.log" 2>/dev/null)"

# Ports above the usual ones, free on this host.
port=$(python3 -c 'import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(" ".join(str(x.getsockname()[1]) for x in s))')
read -r ctld_port d_port <<<"$port"
cpus=$(nproc)
cat >"$SLURM_CONF" <<CONF
ClusterName=flarovex-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$d_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CryptoType=crypto/munge
AuthInfo=socket=$socket
StateSaveLocation=$work/slurm/state
SlurmdSpoolDir=$work/slurm/spool/%n
SlurmctldPidFile=$work/slurm/slurmctld.pid
SlurmdPidFile=$work/slurm/slurmd.pid
SlurmctldLogFile=$work/slurm/slurmctld.log
SlurmdLogFile=$work/slurm/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
ReturnToService=2
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
KillWait=30
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
daemons+=("$work/slurm/slurmctld.pid" "$work/slurm/slurmd.pid")
slurmctld -i >/dev/null 2>&1 || skip_slurm "slurmctld does not start: $(tail -3 "$work/slurm/slurmctld.log" 2>/dev/null)"
slurmd >/dev/null 2>&1 || skip_slurm "slurmd does not start: $(tail -3 "$work/slurm/slurmd.log" 2>/dev/null)"
for _ in $(seq 60); do
  state=$(sinfo -h -n "$host" -o %T 2>/dev/null || true)
  [ "$state" = idle ] && break
  sleep 0.5
done
[ "$state" = idle ] || skip_slurm "the node is '$state', not idle: $(tail -3 "$work/slurm/slurmd.log")"

out=$work/out-slurm
report=$work/slurm.jsonl
mkdir -p "$out" "$work/slurm/logs"
cat >"$work/convert.sbatch" <<JOB
#!/bin/bash
#SBATCH --job-name=flarovex
#SBATCH --cpus-per-task=1
#SBATCH --output=$work/slurm/logs/%A_%a.log
exec "$cli" --format flv --out "$out" --keep-tree "$lib" --files-from "$work/list" -0 \\
  --shard "\$SLURM_ARRAY_TASK_ID/\$SLURM_ARRAY_TASK_COUNT" --skip-existing --report "$report"
JOB

# wait_job ID: until no task of the job is pending or running.
wait_job() {
  for _ in $(seq 600); do
    [ -z "$(squeue -h -j "$1" 2>/dev/null)" ] && return 0
    sleep 0.5
  done
  fail "job $1 did not end within 5 minutes"
}

job=$(sbatch --parsable --array=0-3 "$work/convert.sbatch")
# Task 1 is cancelled once it has converted a file and is at work on the next.
for _ in $(seq 600); do
  grep -q '"shard":"1/4"' "$report" 2>/dev/null && break
  sleep 0.2
done
grep -q '"shard":"1/4"' "$report" || fail "task 1 did not convert a file"
scancel "${job}_1"
wait_job "$job"
done_first=$(cd "$out" && find . -type f ! -name '.*' | wc -l)
[ "$done_first" -lt 48 ] || fail "the cancelled task had already converted everything"
grep -q '"outcome":"stopped","reason":null.*"shard":"1/4"\|"outcome":"stopped".*"shard":"1/4"' "$report" ||
  fail "the cancelled task reported nothing stopped"
echo "Slurm: task 1 cancelled with $done_first of 48 outputs made"

again=$(sbatch --parsable --array=0-3 "$work/convert.sbatch")
wait_job "$again"
check "$out" "$report"
for log in "$work"/slurm/logs/"${again}"_*.log; do
  grep -q "files: .* 0 failed, 0 stopped" "$log" || fail "$(basename "$log"): $(tail -1 "$log")"
done
echo "Slurm, 4-task array, one task cancelled and the array submitted again: 48 outputs, report complete ($(( $(date +%s) - start )) s)"
