#!/usr/bin/env bash
# Fails when an #include crosses the layers upward or reaches a target the including target does
# not link, and lists declared dependencies that nothing in the target includes.
#
# Layers, lowest first: system/ <- libs/ <- platform/ <- Velmora/, with bench/, fuzz/ and tools/
# on top. Within libs/: foundation <- storage <- the other libraries <- bootstrap.
# Targets and their links are read from the CMakeLists.txt files: velmora_library(<target> DEPS
# PRIVATE_DEPS TEST_DEPS), add_executable, add_library and target_link_libraries, also inside the
# functions a CMakeLists.txt defines for itself. A file belongs to the program that lists it (or
# its .cpp twin), else to the target of the nearest folder above it that declares one; a file in
# a tests/ folder belongs to that target's test program. Project headers are included by their
# path from the repository root. The libraries that the platform stand-ins wrap (ICU, libcurl,
# libjpeg, libpng) are included with <...> only under system/ (and bench/, which times the bare
# libraries beside the stand-ins); everything else uses the stand-ins.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

exec python3 - <<'PYTHON'
import pathlib
import re
import subprocess
import sys

LAYERS = {"system": 0, "libs": 1, "platform": 2, "Velmora": 3, "bench": 4, "fuzz": 4, "tools": 4}
LIBS_ORDER = {"foundation": 0, "storage": 1, "bootstrap": 3}  # every other library: 2

tracked = subprocess.run(["git", "ls-files", "-z"], check=True, capture_output=True,
                         text=True).stdout.split("\0")
tracked = [path for path in tracked if path]
tracked_set = set(tracked)


CALL = re.compile(r"\b([A-Za-z_]\w*)\s*\(((?:[^()]|\([^()]*\))*)\)")
FUNCTION = re.compile(r"\bfunction\s*\(\s*(\w+)([^)]*)\)(.*?)\bendfunction\s*\(\s*\)", re.DOTALL)


def calls(text, functions):
    """(command, [arguments]) for each command of a CMake file; calls of the file's own
    functions are replaced by the commands of their bodies, with the arguments put in."""
    text = re.sub(r"#[^\n]*", "", text)
    for match in FUNCTION.finditer(text):
        functions[match.group(1)] = (match.group(2).split(), match.group(3))
    text = FUNCTION.sub("", text)
    for match in CALL.finditer(text):
        command, arguments = match.group(1), match.group(2).split()
        if command in functions:
            parameters, body = functions[command]
            values = dict(zip(parameters, arguments))
            values["ARGN"] = " ".join(arguments[len(parameters):])
            body = re.sub(r"\$\{(\w+)\}", lambda m: values.get(m.group(1), m.group(0)), body)
            yield from calls(body, functions)
        else:
            yield command, arguments


libraries = {}   # target -> folder, for velmora_library targets
programs = {}    # target -> folder, for executables and plain libraries
program_sources = {}  # source file -> its program, where a folder holds several
links = {}       # target -> [declared dependencies]
test_links = {}  # test program -> [its TEST_DEPS], declared in the library's call
for cmake_file in sorted(path for path in tracked if path.endswith("CMakeLists.txt")):
    folder = str(pathlib.PurePosixPath(cmake_file).parent)
    folder = "" if folder == "." else folder
    for command, arguments in calls(pathlib.Path(cmake_file).read_text(), {}):
        if not arguments:
            continue
        target, rest = arguments[0], arguments[1:]
        if command == "velmora_library":
            sections = {"DEPS": [], "PRIVATE_DEPS": [], "TEST_DEPS": []}
            current = None
            for word in rest:
                if word in sections:
                    current = word
                elif current:
                    sections[current].append(word)
            libraries[target] = folder
            links.setdefault(target, []).extend(sections["DEPS"] + sections["PRIVATE_DEPS"])
            links.setdefault(target + "_tests", []).append(target)
            test_links[target + "_tests"] = sections["TEST_DEPS"]
            links[target + "_tests"].extend(sections["TEST_DEPS"])
        elif command in ("add_executable", "add_library"):
            programs[target] = folder
            for source in rest:
                if source.endswith(".cpp"):
                    stem = "/".join(filter(None, [folder, source[: -len(".cpp")]]))
                    program_sources[stem + ".cpp"] = target
                    program_sources[stem + ".hpp"] = target
        elif command == "target_link_libraries":
            links.setdefault(target, []).extend(
                word for word in rest if word not in ("PUBLIC", "PRIVATE", "INTERFACE"))

targets = set(libraries) | set(programs) | {name + "_tests" for name in libraries}
links = {target: [d for d in deps if d in targets] for target, deps in links.items()}
test_links = {target: [d for d in deps if d in targets] for target, deps in test_links.items()}


def closure(target):
    seen, stack = set(), [target]
    while stack:
        for dependency in links.get(stack.pop(), []):
            if dependency not in seen:
                seen.add(dependency)
                stack.append(dependency)
    return seen


folders = {}
for target, folder in list(libraries.items()) + list(programs.items()):
    folders.setdefault(folder, []).append(target)


def owner(path):
    """The target a file belongs to, or None outside every target's folder."""
    if path in program_sources:
        return program_sources[path]
    parts = pathlib.PurePosixPath(path).parts
    for depth in range(len(parts) - 1, -1, -1):
        folder = "/".join(parts[:depth])
        if folder in folders:
            names = folders[folder]
            library = next((name for name in names if name in libraries), None)
            if library:
                return library + "_tests" if "tests" in parts[depth:-1] else library
            return names[0]
    return None


def rank(path):
    parts = path.split("/")
    top = LAYERS.get(parts[0])
    if top is None:
        return None
    within = LIBS_ORDER.get(parts[1], 2) if parts[0] == "libs" and len(parts) > 2 else 0
    return (top, within)


include_pattern = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
system_include_pattern = re.compile(r"^\s*#\s*include\s*<([^>]+)>", re.MULTILINE)
WRAPPED_BY_SYSTEM = ("unicode/", "curl/", "jpeglib.h", "png.h")
errors = []
included = {}  # target -> targets whose headers it includes
for path in tracked:
    if not path.endswith((".cpp", ".hpp")):
        continue
    source_target = owner(path)
    source_rank = rank(path)
    text = pathlib.Path(path).read_text(errors="replace")
    if not path.startswith(("system/", "bench/")):
        for header in system_include_pattern.findall(text):
            if header.startswith(WRAPPED_BY_SYSTEM):
                errors.append(f"{path}: includes <{header}>, which only the stand-ins under "
                              f"system/ include")
    for header in include_pattern.findall(text):
        if header not in tracked_set:
            errors.append(f'{path}: "{header}" is not a path from the repository root')
            continue
        header_rank = rank(header)
        if source_rank and header_rank and header_rank > source_rank:
            errors.append(f"{path}: includes {header} from a higher layer")
        header_target = owner(header)
        if not source_target or not header_target or header_target == source_target:
            continue
        included.setdefault(source_target, set()).add(header_target)
        if header_target not in closure(source_target):
            errors.append(f"{path}: includes {header} of {header_target}, "
                          f"which {source_target} does not link")

for target in sorted(targets):
    declared = test_links[target] if target in test_links else links.get(target, [])
    unused = [d for d in declared if d not in included.get(target, set())]
    if unused:
        print(f"note: {target} declares {', '.join(unused)} but includes none of its headers")

for error in errors:
    print(error)
if errors:
    print(f"{len(errors)} include(s) cross the layers or reach unlinked targets")
    sys.exit(1)
PYTHON
