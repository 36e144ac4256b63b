#!/usr/bin/env python3
"""Thread timeline of a command: which of its threads is busy when.

  bench/threads.py [--slot SECONDS] COMMAND [ARG...]

Runs COMMAND, samples /proc/PID/task/*/schedstat (time on a CPU and time spent waiting
for one, in nanoseconds) every 20 ms, and prints per thread its name, when it started,
its CPU seconds and busy share of the run, then a timeline: one line per thread, one
digit per slot (0 = idle, 9 = busy the whole slot, '.' = not alive), and the cores the
whole process kept busy per slot. A thread blocked on another shows as low digits while
the one it waits for runs at 9."""
import os
import subprocess
import sys
import time

slot = 1.0
args = sys.argv[1:]
if args[:1] == ["--slot"]:
    slot, args = float(args[1]), args[2:]
if not args:
    sys.exit(__doc__)

cores = os.cpu_count() or 1
start = time.monotonic()
child = subprocess.Popen(args)
samples = []  # (seconds since start, {tid: (name, on-cpu ns)})


def read_threads(pid):
    threads = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return threads
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                on_cpu = int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
        except OSError:
            continue
        threads[int(tid)] = (name, on_cpu)
    return threads


while child.poll() is None:
    sample = read_threads(child.pid)
    if sample:
        samples.append((time.monotonic() - start, sample))
    time.sleep(0.02)
wall = time.monotonic() - start
if len(samples) < 2:
    sys.exit(child.returncode)

tids = sorted({tid for _, s in samples for tid in s})
first_seen = {tid: next(t for t, s in samples if tid in s) for tid in tids}
name = {tid: next(s[tid][0] for _, s in samples if tid in s) for tid in tids}
last_cpu = {tid: max(s[tid][1] for _, s in samples if tid in s) for tid in tids}
slots = int(samples[-1][0] / slot) + 1
busy = [[None] * slots for _ in tids]  # seconds on a CPU per slot
previous = {}
for t, s in samples:
    k = min(int(t / slot), slots - 1)
    for row, tid in enumerate(tids):
        if tid not in s:
            continue
        delta = (s[tid][1] - previous.get(tid, s[tid][1])) / 1e9
        previous[tid] = s[tid][1]
        busy[row][k] = (busy[row][k] or 0) + delta

total = sum(last_cpu.values()) / 1e9
print(f"wall {wall:.2f} s, CPU {total:.2f} s over {cores} cores: "
      f"{100 * total / (wall * cores):.0f}% busy (sampled threads only)")
print(f"{'thread':>8} {'name':<16} {'from s':>6} {'CPU s':>7} {'busy':>5}  timeline ({slot:g} s slots)")
for row, tid in enumerate(tids):
    line = "".join("." if b is None else str(min(9, int(9.999 * b / slot))) for b in busy[row])
    cpu = last_cpu[tid] / 1e9
    print(f"{tid:>8} {name[tid]:<16} {first_seen[tid]:6.2f} {cpu:7.2f} "
          f"{100 * cpu / wall:4.0f}%  {line}")
per_slot = [sum(b[k] or 0 for b in busy) / slot for k in range(slots)]
print(f"{'cores':>8} {'':<16} {'':>6} {'':>7} {'':>5}  " +
      "".join(str(min(9, int(9.999 * c / cores))) for c in per_slot) + "  (9 = all cores)")
sys.exit(child.returncode)
