#!/usr/bin/env bash
# Builds the fuzz programs (libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each on its seed corpus. Slowness fails like a crash: an input may take at most 1 s and
# the process at most 2 GiB. A failing input is left in build/fuzz/artifacts/.
#
# The build leaves uncompiled the library sources no program links (fuzz/unlinked-sources.txt);
# when a program misses one at its link, the list is written again (--list-sources) and the
# build done once more.
#
# Usage: scripts/fuzz.sh [--seconds N | --runs N | --list-sources] [Name...]
#   --seconds N     run each program N seconds (default 20), from a random seed
#   --runs N        run each program on exactly N inputs from a fixed seed (repeatable; CI uses it)
#   --list-sources  build every program from every source in build/fuzz-every and write
#                   fuzz/unlinked-sources.txt again from what they link
#   Name...         only these programs (JSONValue, AnswerText, ...; default all)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"

limit=(-max_total_time=20)
build=build/fuzz
every_source=OFF
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) limit=(-max_total_time="$2"); shift 2 ;;
    --runs) limit=(-runs="$2" -seed=1); shift 2 ;;
    --list-sources) build=build/fuzz-every; every_source=ON; shift ;;
    *) break ;;
  esac
done

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DVELMORA_WERROR=ON -DVELMORA_FUZZ=ON \
  -DVELMORA_FUZZ_EVERY_SOURCE="$every_source" "${launcher[@]}" \
  -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_SANITIZE=address,undefined -DVELMORA_BENCHMARKS=OFF >/dev/null

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in fuzz/*Fuzzer.cpp; do
    name=$(basename "$source" Fuzzer.cpp)
    names+=("$name")
  done
fi
if ! cmake --build "$build" --parallel "$(nproc)" --target "${names[@]/%/Fuzzer}"; then
  [ "$every_source" = ON ] && exit 1
  echo "== the build failed; if a program missed a source the list skips, it is written again"
  "$root/scripts/fuzz.sh" --list-sources
  cmake --build "$build" --parallel "$(nproc)" --target "${names[@]/%/Fuzzer}"
fi
if [ "$every_source" = ON ]; then
  python3 scripts/fuzz-sources.py "$build"
  exit 0
fi

mkdir -p "$build/artifacts"
for name in "${names[@]}"; do
  echo "== fuzz $name"
  scratch=$(mktemp -d)
  dictionary=()
  [ -f "fuzz/dictionaries/$name.dict" ] && dictionary=(-dict="fuzz/dictionaries/$name.dict")
  # New inputs go to the scratch folder; the committed seeds are only read.
  status=0
  "$build/fuzz/${name}Fuzzer" "${limit[@]}" -timeout=1 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" "${dictionary[@]}" \
    "$scratch" "fuzz/corpus/$name" >"$scratch.log" 2>&1 || status=$?
  grep -E '^#[0-9]+ +DONE|^stat::number_of_executed_units' "$scratch.log" || true
  [ "$status" -ne 0 ] && tail -n 40 "$scratch.log"
  rm -rf "$scratch" "$scratch.log"
  if [ "$status" -ne 0 ]; then
    echo "fuzz $name failed; the input is in $build/artifacts/"
    exit 1
  fi
done
echo "== every fuzz program passed"
