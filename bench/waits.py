#!/usr/bin/env python3
"""Which thread of a command waits for which, and what the idle cores waited for.

  bench/waits.py COMMAND [ARG...]

Records the scheduler's switches and wake-ups while COMMAND runs (perf sched, as root
or with perf_event_paranoid <= 0), then prints per thread of the command its time on a
CPU and its time asleep, split by the thread that woke it, and the time the machine's
cores sat idle, split by the pair (woken thread <- waker) whose wake-up ended the idle
spell. The largest pairs there are the waits that keep cores idle."""
import collections
import os
import re
import subprocess
import sys
import tempfile

if len(sys.argv) < 2:
    sys.exit(__doc__)

# "  27081.285340 [0000]  name[tid/pid]  wait  delay  run" and
# "  27081.285336 [0000]  name[tid]  awakened: other[tid]"
SWITCH = re.compile(
    r"^\s*[\d.]+\s+\[(\d+)\]\s+(<idle>|.+?\[(\d+)(?:/(\d+))?\])\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)")
WAKE = re.compile(r"^\s*[\d.]+\s+\[(\d+)\]\s+(.+?)\[(\d+)(?:/\d+)?\]\s+awakened: (.+?)\[(\d+)(?:/\d+)?\]")


def main():
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "sched.data")
        recorded = subprocess.run(["perf", "sched", "record", "-o", data, "--"] + sys.argv[1:])
        if recorded.returncode != 0:
            sys.exit(f"perf sched record failed ({recorded.returncode})")
        text = subprocess.run(["perf", "sched", "timehist", "-w", "-i", data],
                              capture_output=True, text=True).stdout

    command = os.path.basename(sys.argv[1])[:15]
    names = {}
    pid_of = {}
    waker_of = {}
    idle_ms = {}  # cpu -> length of the idle spell that just ended there
    run_ms = collections.Counter()
    asleep = collections.Counter()  # (thread, waker) -> ms
    idle_for = collections.Counter()  # (thread, waker) -> ms of idle core
    total_idle = 0.0
    for line in text.splitlines():
        wake = WAKE.match(line)
        if wake:
            names[wake.group(5)] = wake.group(4)
            names.setdefault(wake.group(3), wake.group(2))
            waker_of[wake.group(5)] = wake.group(3)
            continue
        switch = SWITCH.match(line)
        if not switch:
            continue
        cpu, tid, pid = switch.group(1), switch.group(3), switch.group(4) or switch.group(3)
        wait, run = float(switch.group(5)), float(switch.group(7))
        if switch.group(2) == "<idle>":
            idle_ms[cpu] = run
            continue
        names[tid] = switch.group(2).rsplit("[", 1)[0]
        pid_of[tid] = pid
        waker = waker_of.get(tid, "?")
        run_ms[tid] += run
        asleep[(tid, waker)] += wait
        if cpu in idle_ms:
            spell = idle_ms.pop(cpu)
            idle_for[(tid, waker)] += spell
            total_idle += spell

    def label(tid):
        return f"{names.get(tid, '?')}[{tid}]"

    # The command's process: the one whose first thread carries its name.
    pids = {pid_of[tid] for tid in pid_of if tid == pid_of[tid] and names[tid].startswith(command)}
    ours = {tid for tid in pid_of if pid_of[tid] in pids}
    print(f"\nthreads of {command} by time on a CPU (ms), and their sleep by waker (ms):")
    for tid, ms in run_ms.most_common():
        if tid not in ours:
            continue
        sleeps = sorted(((w, waker) for (t, waker), w in asleep.items() if t == tid),
                        reverse=True)[:4]
        text_sleeps = ", ".join(f"{label(waker)} {w:.0f}" for w, waker in sleeps if w >= 1)
        print(f"  {label(tid):28s} ran {ms:8.0f}  asleep for: {text_sleeps}")
    print(f"\nidle core time {total_idle:.0f} ms; the spells ended by a wake-up of the"
          " command's threads (thread <- waker):")
    for (tid, waker), ms in [(k, v) for k, v in idle_for.most_common() if k[0] in ours][:10]:
        print(f"  {ms:8.0f} ms  {label(tid)} <- {label(waker)}")


main()
