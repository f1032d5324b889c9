#!/usr/bin/env python3
"""Checks the JSON lines of `scripts/run.sh --json` on the sample photos (read from standard
input) against resources/samples/expected.json: each sample solved, its LaTeX and answers the
expected ones, and every screenshot and shared picture a PNG that is not blank."""
import json
import pathlib
import struct
import sys
import zlib

root = pathlib.Path(__file__).resolve().parent.parent
expected = json.loads((root / "resources/samples/expected.json").read_text())


def blank_or_broken(path):
    """Why the PNG at `path` cannot count as a screenshot, or None."""
    data = pathlib.Path(path).read_bytes() if pathlib.Path(path).is_file() else b""
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return "not a PNG file"
    position, pixels = 8, b""
    while position + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        if kind == b"IDAT":
            pixels += data[position + 8:position + 8 + length]
        position += 12 + length
    try:
        raw = zlib.decompress(pixels)
    except zlib.error:
        return "damaged pixel data"
    # a blank picture is one colour: its rows repeat a handful of byte values
    if len(set(raw[::7])) < 8:
        return "blank"
    return None


# What each local service must have received from the app.
received_counts = {"analytics": ("events", "sessions", "batches"),
                   "diagnostics": ("events", "batches", "setups")}

failures = []


def check_pictures(what, pictures):
    """A failure of `what` for each picture that is not a PNG with something on it."""
    for picture in pictures:
        reason = blank_or_broken(picture)
        if reason:
            failures.append(f"{what}: {picture}: {reason}")


solved = {}
services = None
staff = None
for line in sys.stdin:
    event = json.loads(line)
    if event.get("event") == "services":
        services = event
    elif event.get("event") == "staff":
        staff = event
    elif event.get("event") == "solved":
        solved[pathlib.Path(event["photo"]).name] = event
    elif event.get("event") in ("error", "unrecognised", "failure"):
        failures.append(f"{event.get('photo', 'run')}: {event.get('reason', event['event'])}")

for name, want in expected.items():
    got = solved.get(name)
    if got is None:
        failures.append(f"{name}: not solved")
        continue
    if got["latex"].replace(" ", "") != want["latex"]:
        failures.append(f"{name}: LaTeX {got['latex']!r}, expected {want['latex']!r}")
    answers = [answer.strip() for solution in got["solutions"]
               for answer in solution["text"].replace("\\n", "\n").split("\n") if answer.strip()]
    if answers != want["answers"]:
        failures.append(f"{name}: answers {answers}, expected {want['answers']}")
    check_pictures(name, got["screenshots"] + [got["shared"]])

if staff is None:
    failures.append("run: the staff menu was not used")
else:
    if staff.get("alert") != "Success":
        failures.append(f"staff menu: {staff.get('item')} answered {staff.get('alert')!r}")
    check_pictures("staff menu", staff.get("screenshots", []))

if services is None:
    failures.append("run: no report of what the local services received")
else:
    for service, names in received_counts.items():
        got = services.get(service, {})
        for name in names:
            if not got.get(name, 0) > 0:
                failures.append(f"{service}: received {got.get(name, 0)} {name}")
    refused = services.get("analytics", {}).get("signatureFailures", 0)
    if refused != 0:
        failures.append(f"analytics: {refused} uploads refused for their signature")

for failure in failures:
    print("check-run:", failure, file=sys.stderr)
print(f"check-run: {len(solved)} of {len(expected)} samples solved as expected"
      if not failures else f"check-run: {len(failures)} failures", file=sys.stderr)
sys.exit(1 if failures else 0)
