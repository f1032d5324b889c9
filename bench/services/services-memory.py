#!/usr/bin/env python3
"""Peak memory of the local services over the README's main job (scripts/run.sh): of the
velmora-services process and of its answer worker (a Python process of its own), each one's
peak resident size (VmHWM in its /proc status) read while the run goes, for a run of each count
of photos given (1, 20 and 100 by default).

    python3 bench/services/services-memory.py [count ...]

Every photo of a run is a different one-line problem (linear, with brackets, quadratic with
"^"), made by velmora-sample-photos --print, so that no answer comes from the app's cache. Needs
the release build that scripts/run.sh makes (run it once first). Prints a line per run, then the
last run's peaks against the run before it."""
import json
import os
import pathlib
import random
import subprocess
import sys
import tempfile
import time

root = pathlib.Path(__file__).resolve().parents[2]
build = pathlib.Path(os.environ.get("VELMORA_BUILD_DIR", root / "build/release"))
counts = [int(count) for count in sys.argv[1:]] or [1, 20, 100]


def problem(index, draw):
    a, b, x = draw.randint(2, 9), draw.randint(1, 30), draw.randint(1, 12)
    r, s = draw.randint(1, 9), draw.randint(1, 9)
    return (f"{a}x + {b} = {a * x + b}", f"{a}x - {b} = {a * x - b}",
            f"x^2 - {r + s}x + {r * s} = 0", f"{a}(x + {b}) = {a * (x + b)}")[index % 4]


def make_photos(count, folder):
    maker = build / "tools/services/samples/velmora-sample-photos"
    draw = random.Random(count)
    photos = [folder / f"problem-{index:03d}.jpg" for index in range(count)]
    for index, photo in enumerate(photos):
        subprocess.run([maker, "--print", problem(index, draw), photo], check=True)
    return photos


def children(pid):
    found = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            found += [int(child) for child in
                      pathlib.Path(f"/proc/{pid}/task/{task}/children").read_text().split()]
    except OSError:
        pass  # it has ended
    return found


def command_of(pid):
    try:
        return pathlib.Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return ""


def peak_mib(pid):
    try:
        for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    except OSError:
        pass  # it has ended
    return None


def measure(photos, report):
    """The services' and the worker's peaks in MiB over one run, and the photos it solved; the
    run's report goes to the file `report` (a pipe left unread would stall the run once full)."""
    with open(report, "w") as out:
        run = subprocess.Popen([root / "scripts/run.sh", "--json", *photos], stdout=out,
                               stderr=subprocess.DEVNULL)
    services = worker = None
    peaks = {"services": 0.0, "worker": 0.0}
    while run.poll() is None:
        if services is None:
            # the kernel keeps the first 15 characters of a command's name
            services = next((pid for pid in children(run.pid)
                             if command_of(pid) == "velmora-service"), None)
        elif worker is None:
            worker = next(iter(children(services)), None)
        for name, pid in (("services", services), ("worker", worker)):
            if pid is not None:
                peaks[name] = peak_mib(pid) or peaks[name]
        time.sleep(0.1)
    output = pathlib.Path(report).read_text()
    if run.returncode != 0:
        sys.exit(f"scripts/run.sh ended with status {run.returncode}")
    events = [json.loads(line)["event"] for line in output.splitlines() if line.startswith("{")]
    return peaks, events.count("solved")


subprocess.run(["cmake", "--build", build, "--target", "velmora-sample-photos"], check=True,
               stdout=subprocess.DEVNULL)
print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} processors")
results = []
for count in counts:
    with tempfile.TemporaryDirectory(prefix="velmora-memory-") as folder:
        folder = pathlib.Path(folder)
        peaks, solved = measure(make_photos(count, folder), folder / "report.json")
    results.append(peaks)
    print(f"{count:4d} photos ({solved} solved): services {peaks['services']:6.1f} MiB, "
          f"answer worker {peaks['worker']:6.1f} MiB", flush=True)
if len(results) > 1:
    for name in ("services", "worker"):
        growth = results[-1][name] / results[-2][name] - 1
        print(f"{name}: {counts[-1]} photos against {counts[-2]}: {100 * growth:+.1f} %")
