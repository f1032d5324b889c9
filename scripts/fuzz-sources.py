#!/usr/bin/env python3
"""Writes fuzz/unlinked-sources.txt: the sources of the fuzz programs' libraries that none of
them links, read from the linker maps of a fuzz build that compiled every source
(scripts/fuzz.sh --list-sources makes it). A fuzz build leaves these uncompiled.

Usage: scripts/fuzz-sources.py BUILD_FOLDER"""
import pathlib
import re
import subprocess
import sys

root = pathlib.Path(__file__).resolve().parent.parent
build = pathlib.Path(sys.argv[1]).resolve()
programs = sorted(source.stem for source in (root / "fuzz").glob("*Fuzzer.cpp"))
maps = [build / "fuzz" / f"{program}.map" for program in programs]
missing = [program for program, linker_map in zip(programs, maps) if not linker_map.is_file()]
if missing:
    sys.exit(f"no linker map in {build}/fuzz for " + ", ".join(missing))

# Each compiled library source by its object: "<folder>/CMakeFiles/<target>.dir/<path>.o", a
# member of the library "<folder>/lib<target>.a" under the object's file name.
commands = subprocess.run(
    ["ninja", "-C", str(build), "-t", "commands"] + programs,
    check=True, capture_output=True, text=True).stdout
sources = {}
for compiled in re.finditer(r" -o (\S+)/CMakeFiles/([^/\s]+)\.dir/(\S+\.o) -c (\S+)", commands):
    folder, target, object_path, source = compiled.groups()
    if target in programs:
        continue
    member = (f"{folder}/lib{target}.a", pathlib.PurePath(object_path).name)
    sources.setdefault(member, set()).add(source)

# The maps name every library member a program links, at the start of a line: "lib.a(member.o)".
linked = set()
for linker_map in maps:
    for line in linker_map.read_text(errors="replace").splitlines():
        member = re.match(r"(\S+\.a)\(([^)]+\.o)\)", line)
        if member and member.groups() in sources:
            linked |= sources[member.groups()]

compiled = set().union(*sources.values())
paths = sorted(str((build / source).resolve().relative_to(root)) for source in compiled - linked)
header = ["# The sources of the fuzz programs' libraries that none of them links: a fuzz build",
          "# leaves them uncompiled. Written by scripts/fuzz-sources.py."]
(root / "fuzz/unlinked-sources.txt").write_text("\n".join(header + paths) + "\n")
print(f"{len(compiled - linked)} of {len(compiled)} library sources linked by no fuzz program")
