#!/usr/bin/env python3
"""Wall and processor time of the README's main job (scripts/run.sh) per photo, split by stage:
capture (back to the capture screen), recognition (the shutter to the problem card), answers
(the solutions and their steps) and rendering (paging through the solutions, the shared picture,
the history); the launch, once per run, apart. The processor time is the app process's (all its
threads) within the stage. The services' own time is what they measured serving the run's
requests (each request from its routing to its finished reply, summed per service in their status);
the app's own part of a photo is its wall time less that. The recognition service's own wall
and processor time per photo (the thread that served the request) are given apart.

    python3 bench/mainjob/main-job.py [--runs N] [--busy] [--screenshots DIR] [photo ...]

With --busy every processor is kept busy meanwhile by twice as many spinning processes as the
machine has processors (bench/mainjob/busy.py).

Without --screenshots it measures the run as the README runs it, which pictures no screen;
with it, the run as CI runs it, with pictures of the screens at each step. The staff menu's use,
once after the photos, is left out. Prints the medians over the runs and the machine's load
average when the runs began."""
import contextlib
import json
import os
import pathlib
import statistics
import subprocess
import sys

from busy import busy_processors

root = pathlib.Path(__file__).resolve().parents[2]
arguments = sys.argv[1:]
runs = 3
if arguments[:1] == ["--runs"]:
    runs, arguments = int(arguments[1]), arguments[2:]
busy = arguments[:1] == ["--busy"]
if busy:
    arguments = arguments[1:]

STAGES = {"capturing": "capture", "recognising": "recognition", "solving": "answers",
          "steps": "answers", "paging": "rendering", "sharing": "rendering",
          "history": "rendering"}
GROUPS = ("capture", "recognition", "answers", "rendering")
# The pager renders the shared picture this long after it fills the share card
# (shareRenderDelay in Velmora/Pager/SolutionPagerController.cpp): a wait the app is built to make.
SHARE_RENDER_DELAY = 0.1


def measure():
    """One run's figures: per photo for the stages and the services, once for the launch."""
    output = subprocess.run([root / "scripts/run.sh", "--json", *arguments], check=True,
                            capture_output=True, text=True).stdout
    lines = [json.loads(line) for line in output.splitlines() if line.startswith("{")]
    photos = max(1, sum(1 for line in lines if line["event"] in ("solved", "unrecognised")))
    wall = dict.fromkeys(GROUPS, 0.0)
    cpu = dict.fromkeys(GROUPS, 0.0)
    figures = {}
    shares = 0
    for line in lines:
        if line["event"] != "stage":
            continue
        if line["stage"] == "launching":
            figures["launch wall"], figures["launch cpu"] = line["seconds"], line["cpu"]
        elif line["stage"] in STAGES:
            shares += line["stage"] == "sharing"
            wall[STAGES[line["stage"]]] += line["seconds"]
            cpu[STAGES[line["stage"]]] += line["cpu"]
    services = next(line for line in lines if line["event"] == "services")
    # the status asked after the photos is no photo's work
    serving = sum(served["seconds"] for name, served in services["serving"].items()
                  if name != "status")
    for group in GROUPS:
        figures[group + " wall"] = wall[group] / photos
        figures[group + " cpu"] = cpu[group] / photos
    figures["photo wall"] = sum(wall.values()) / photos
    figures["photo cpu"] = sum(cpu.values()) / photos
    figures["services"] = serving / photos
    recognition = services["serving"].get("recognition", {})
    figures["recognition service wall"] = recognition.get("seconds", 0.0) / photos
    figures["recognition service cpu"] = recognition.get("processorSeconds", 0.0) / photos
    figures["photos"] = photos
    figures["share delay"] = SHARE_RENDER_DELAY * shares / photos
    return figures


load = os.getloadavg()
with busy_processors() if busy else contextlib.nullcontext():
    measured = [measure() for _ in range(runs)]
median = {key: statistics.median(run[key] for run in measured) for key in measured[0]}
photos = int(median["photos"])
print(f"load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f} on {os.cpu_count()} processors; "
      f"medians of {runs} runs of {photos} photos"
      + (" with screenshots" if "--screenshots" in arguments else "")
      + (f", every processor kept busy by {2 * os.cpu_count()} spinning processes" if busy else ""))
print(f"{'stage':14} {'wall':>8}  {'processor':>9}")
print(f"{'launch (once)':14} {median['launch wall']:6.2f} s  {median['launch cpu']:7.2f} s")
for group in GROUPS:
    print(f"{group:14} {median[group + ' wall']:6.2f} s  {median[group + ' cpu']:7.2f} s")
print(f"{'per photo':14} {median['photo wall']:6.2f} s  {median['photo cpu']:7.2f} s")
print(f"the recognition service's own time {median['recognition service wall']:.2f} s per "
      f"photo, {median['recognition service cpu']:.2f} s of processor time")
own = median["photo wall"] - median["services"]
print(f"the services' own time {median['services']:.2f} s per photo; the app's own part "
      f"{own:.2f} s, {100 * own / median['photo wall']:.1f} % of a photo's wall time")
rest = own - median["share delay"]
print(f"of that, the pager's share render delay {median['share delay']:.2f} s; the rest "
      f"{rest:.2f} s, {100 * rest / median['photo wall']:.1f} %")
print(f"with the launch shared by the {photos} photos: "
      f"{median['photo wall'] + median['launch wall'] / photos:.2f} s per photo")
