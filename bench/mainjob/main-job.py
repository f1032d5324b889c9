#!/usr/bin/env python3
"""Wall time of the README's main job (scripts/run.sh) per photo, split by stage: launch (the
app's launch shared by the photos), recognition, answers (the solutions and their steps) and
rendering (the capture screen, paging, the shared picture, the history and the screenshots).

    python3 bench/mainjob/main-job.py [--runs N] [photo ...]

Recognition and answers hold the two services' computation and the app's requests; launch and
rendering are the app's own. Prints the median of each stage per photo over the runs."""
import json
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
per_run = []
for _ in range(runs):
    output = subprocess.run([root / "scripts/run.sh", "--json", *arguments], check=True,
                            capture_output=True, text=True).stdout
    lines = [json.loads(line) for line in output.splitlines() if line.startswith("{")]
    photos = max(1, sum(1 for line in lines if line["event"] in ("solved", "unrecognised")))
    totals = dict.fromkeys(("launch", "recognition", "answers", "rendering"), 0.0)
    for line in lines:
        if line["event"] == "stage" and line["stage"] in GROUPS:
            totals[GROUPS[line["stage"]]] += line["seconds"]
    summary = next(line for line in lines if line["event"] == "summary")
    # what the stages leave out of the app's run: the screenshots of the capture screen and card
    totals["rendering"] += summary["seconds"] - sum(totals.values())
    per_run.append({stage: seconds / photos for stage, seconds in totals.items()})

median = {stage: statistics.median(run[stage] for run in per_run) for stage in per_run[0]}
total = sum(median.values())
for stage, seconds in median.items():
    print(f"{stage:12} {seconds:6.2f} s  {100 * seconds / total:5.1f} %")
own = median["launch"] + median["rendering"]
print(f"{'per photo':12} {total:6.2f} s;  the app's own part (launch, rendering) "
      f"{100 * own / total:.1f} %")
