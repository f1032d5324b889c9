#!/usr/bin/env python3
"""Tests of scripts/run.sh against the release build: photos that cannot be used are reported
and counted while the run goes on; a photo without maths and a problem without solutions cost
only themselves, the good photos around them solve; a busy port stops it with status 2; a second
run while one is going is refused; Ctrl-C (SIGINT to its process group) leaves no process of the
group behind and no work folder."""
import json
import os
import pathlib
import signal
import socket
import subprocess
import sys
import tempfile
import time

root = pathlib.Path(__file__).resolve().parents[2]
run = root / "scripts/run.sh"
samples = root / "build/release/tools/services/samples/velmora-sample-photos"
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAILED:", message, file=sys.stderr)


def events(output):
    return [json.loads(line) for line in output.splitlines() if line.startswith("{")]


with tempfile.TemporaryDirectory() as folder:
    folder = pathlib.Path(folder)
    notes = folder / "notes.jpg"
    notes.write_text("not a picture")
    blank = folder / "blank.jpg"
    subprocess.run([samples, "--blank", blank], check=True)
    shots = folder / "shots"

    # photos that cannot be used: one line each, the run goes on and counts them
    done = subprocess.run([run, "--json", "--screenshots", shots, notes, blank,
                           folder / "missing.jpg"], capture_output=True, text=True, timeout=600)
    got = events(done.stdout)
    check(done.returncode == 0, f"a run with unusable photos ends with 0: {done.returncode}")
    errors = {pathlib.Path(e["photo"]).name: e["reason"] for e in got if e["event"] == "error"}
    check(errors.get("notes.jpg", "").startswith("not an image"), f"notes.jpg: {errors}")
    check(errors.get("missing.jpg") == "no such file", f"missing.jpg: {errors}")
    unrecognised = [e for e in got if e["event"] == "unrecognised"]
    check(len(unrecognised) == 1 and unrecognised[0]["photo"].endswith("blank.jpg")
          and pathlib.Path(unrecognised[0]["card"]).is_file(),
          f"the blank photo is not recognised, with the card's picture: {unrecognised}")
    summary = [e for e in got if e["event"] == "summary"]
    check(summary and summary[0]["photos"] == 3 and summary[0]["failed"] == 3,
          f"the summary counts the failures: {summary}")
    text = subprocess.run([run, "--screenshots", shots, blank], capture_output=True,
                          text=True, timeout=600)
    check(f"no problem recognised in {blank}" in text.stdout, f"the message: {text.stdout}")

    # the app's own failures, between good photos: each costs its photo only; without
    # --screenshots no screen is pictured, the shared pictures alone are saved
    words = folder / "words.jpg"
    subprocess.run([samples, "--print", "Good morning", words], check=True)
    unsolvable = folder / "unsolvable.jpg"
    subprocess.run([samples, "--print", "x + 1 = x + 2", unsolvable], check=True)
    good = [root / "resources/samples/linear-equation.jpg",
            root / "resources/samples/bracket-equation.jpg"]
    done = subprocess.run([run, "--json", good[0], words, unsolvable, good[1]],
                          capture_output=True, text=True, timeout=600)
    got = events(done.stdout)
    solved = [e for e in got if e["event"] == "solved"]
    check([pathlib.Path(e["photo"]).name for e in solved] == [good[0].name, good[1].name],
          f"the good photos solve: {solved}")
    check(all(not e["screenshots"] and pathlib.Path(e["shared"]).is_file() for e in solved),
          f"no screenshots, each shared picture saved: {solved}")
    staff = [e for e in got if e["event"] == "staff"]
    check(staff and not staff[0]["screenshots"], f"no screenshots of the staff menu: {staff}")
    unrecognised = [e for e in got if e["event"] == "unrecognised"]
    check(len(unrecognised) == 1 and unrecognised[0]["photo"].endswith("words.jpg")
          and unrecognised[0]["message"], f"words are no problem, in the app's words: {unrecognised}")
    errors = {pathlib.Path(e["photo"]).name: e["reason"] for e in got if e["event"] == "error"}
    check(errors.get("unsolvable.jpg", "").startswith("solve: No solutions"),
          f"a problem without solutions, in the app's words: {errors}")
    stages = [e for e in got if e["event"] == "stage" and e["photo"]]
    check(all("cpu" in e for e in stages), f"every stage of a photo has its processor time: {stages}")

    # the services' port in use
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        busy = subprocess.run([run, "--port", str(port), "--screenshots", shots],
                              capture_output=True, text=True, timeout=600)
    check(busy.returncode == 2 and "did not start" in busy.stderr,
          f"a busy port: status {busy.returncode}, {busy.stderr}")

    # Ctrl-C in the middle of a run, and a second run meanwhile
    temporary = folder / "tmp"
    temporary.mkdir()
    first = subprocess.Popen([run, "--screenshots", shots], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, start_new_session=True,
                             env=dict(os.environ, TMPDIR=str(temporary)))
    group = first.pid
    for line in first.stdout:
        if "launching" in line:
            break
    second = subprocess.run([run, "--screenshots", folder / "other"], capture_output=True,
                            text=True, timeout=600)
    check(second.returncode == 3 and "another run is going" in second.stderr,
          f"a second run: status {second.returncode}, {second.stderr}")
    os.killpg(group, signal.SIGINT)
    first.wait(timeout=60)
    left = []
    for _ in range(100):
        found = subprocess.run(["pgrep", "-g", str(group)], capture_output=True, text=True)
        left = found.stdout.split()
        if not left:
            break
        time.sleep(0.1)
    check(not left, f"processes left in the run's group after Ctrl-C: {left}")
    kept = [path.name for path in temporary.iterdir()]
    check(not kept, f"folders left in the temporary folder after Ctrl-C: {kept}")

print(f"run-tests: {len(failures)} failures", file=sys.stderr)
sys.exit(1 if failures else 0)
