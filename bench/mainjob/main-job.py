#!/usr/bin/env python3
"""Wall and processor time of the README's main job (scripts/run.sh) per photo, split by stage:
launch (the app's launch shared by the photos), recognition, answers (the solutions and their
steps) and rendering (the capture screen, paging, the shared picture, the history and the
screenshots). The processor time is the app process's (all its threads) within the stage.

    python3 bench/mainjob/main-job.py [--runs N] [photo ...]

Recognition and answers hold the two services' computation and the app's requests; launch and
rendering are the app's own. The staff menu's use, once after the photos, is left out. Prints the median of each stage per photo over the runs, and the
machine's load average when the runs began."""
import json
import os
import pathlib
import statistics
import subprocess
import sys

root = pathlib.Path(__file__).resolve().parents[2]
arguments = sys.argv[1:]
runs = 3
if arguments[:1] == ["--runs"]:
    runs, arguments = int(arguments[1]), arguments[2:]

GROUPS = {"launching": "launch", "recognising": "recognition", "solving": "answers",
          "steps": "answers", "paging": "rendering", "sharing": "rendering",
          "history": "rendering"}
per_run, cpu_runs = [], []
load = os.getloadavg()[0]
for _ in range(runs):
    output = subprocess.run([root / "scripts/run.sh", "--json", *arguments], check=True,
                            capture_output=True, text=True).stdout
    lines = [json.loads(line) for line in output.splitlines() if line.startswith("{")]
    photos = max(1, sum(1 for line in lines if line["event"] in ("solved", "unrecognised")))
    totals = dict.fromkeys(("launch", "recognition", "answers", "rendering"), 0.0)
    cpu = dict.fromkeys(totals, 0.0)
    for line in lines:
        if line["event"] == "stage" and line["stage"] in GROUPS:
            totals[GROUPS[line["stage"]]] += line["seconds"]
            cpu[GROUPS[line["stage"]]] += line.get("cpu", 0.0)
    summary = next(line for line in lines if line["event"] == "summary")
    # what the stages leave out of the app's run: the screenshots of the capture screen and card;
    # not the staff menu's use, which comes once after the photos and is no photo's work
    staff = sum(line["seconds"] for line in lines
                if line["event"] == "stage" and line["stage"] == "staff menu")
    totals["rendering"] += summary["seconds"] - staff - sum(totals.values())
    per_run.append({stage: seconds / photos for stage, seconds in totals.items()})
    cpu_runs.append({stage: seconds / photos for stage, seconds in cpu.items()})

median = {stage: statistics.median(run[stage] for run in per_run) for stage in per_run[0]}
median_cpu = {stage: statistics.median(run[stage] for run in cpu_runs) for stage in per_run[0]}
total = sum(median.values())
print(f"load average {load:.1f} on {os.cpu_count()} processors")
print(f"{'stage':12} {'wall':>8}  {'share':>7}  {'processor':>9}")
for stage, seconds in median.items():
    processor = f"{median_cpu[stage]:6.2f} s" if stage != "rendering" else "     -"
    print(f"{stage:12} {seconds:6.2f} s  {100 * seconds / total:5.1f} %  {processor:>9}")
own = median["launch"] + median["rendering"]
print(f"{'per photo':12} {total:6.2f} s;  the app's own part (launch, rendering) "
      f"{100 * own / total:.1f} %")
