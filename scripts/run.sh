#!/usr/bin/env bash
# The app's main job: solves photos of mathematics problems with the headless app against the
# local services, and prints the recognised problems, their solutions with steps and where the
# picture each solution was shared as was written; then uses the secret menu as staff, and ends
# with what the local analytics and diagnostics services received from the app.
#
#   scripts/run.sh [--json] [--keep] [--port N] [--screenshots DIR] [photo ...]
#
# With no photo it takes the samples in resources/samples/. It installs what the build needs,
# builds the app and the services when needed (build/release, the folder the test script builds
# in), starts velmora-services on 127.0.0.1 and runs velmora headless with a driver script that
# takes each photo from launch to the history, then marks the app's device as staff at the local
# backend and resets the terms' acceptance from the secret menu's legal page; everything it
# started stops when it ends or on Ctrl-C. --json prints JSON lines; --keep keeps the app's
# sandbox (its database, its history) in build/release/run-sandbox for the next --keep run.
# The shared pictures go to build/pictures; --screenshots DIR pictures the screens at each step
# as well (PNG at the phone's 3x), and both go to DIR.
# Exit status: 0 when the run got to its end (photos that failed are counted in the summary),
# 1 when the app did not, 2 when the services did not start, 3 when another run is going.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build/release}

json=0
keep=0
port=0
screenshots=
photos=()
while [ $# -gt 0 ]; do
  case "$1" in
    --json) json=1 ;;
    --keep) keep=1 ;;
    --port) port=$2; shift ;;
    --screenshots) screenshots=$2; shift ;;
    -h|--help) sed -n '2,19p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "run.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) photos+=("$1") ;;
  esac
  shift
done
if [ ${#photos[@]} -eq 0 ]; then
  for sample in "$root"/resources/samples/*.jpg "$root"/resources/samples/*.png; do
    [ -e "$sample" ] && photos+=("$sample")
  done
fi

started=$(date +%s.%N)
elapsed() { python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.2f}')" "$1" "$(date +%s.%N)"; }
# One line per stage of this script, as the app's own report prints them.
stage() {
  local name=$1 seconds=$2
  if [ "$json" -eq 1 ]; then
    printf '{"event":"stage","stage":"%s","seconds":%s,"photo":""}\n' "$name" "$seconds"
  else
    printf '  %-12s %s s\n' "$name" "$seconds"
  fi
}
fail() {
  local status=$1; shift
  if [ "$json" -eq 1 ]; then
    python3 -c 'import json, sys; print(json.dumps({"event": "failure", "reason": sys.argv[1]}))' "$*"
  else
    echo "run.sh: $*" >&2
  fi
  exit "$status"
}

# One run at a time: the build folder and the kept sandbox are shared.
mkdir -p "$build"
exec 8>"$build/.run.lock"
if ! flock -n 8; then
  fail 3 "another run is going (it holds $build/.run.lock); wait for it to end or stop it with Ctrl-C"
fi

# What the build needs, then the app, the services and the configuration tool.
step_start=$(date +%s.%N)
"$root/scripts/install-deps.sh" >&2
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DVELMORA_WERROR=ON -DCMAKE_C_COMPILER=clang-19 \
    -DCMAKE_CXX_COMPILER=clang++-19 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# The whole build log goes to a file; a person at a terminal also sees the build's step count on
# one line that updates (a first build takes minutes), and --json output stays as it is.
build_log=$build/run-build.log
show_progress() {
  if [ "$json" -eq 0 ] && [ -t 2 ]; then
    awk -v logfile="$build_log" '
      { print > logfile }
      match($0, /^\[[0-9]+\/[0-9]+\]/) {
        printf "\r  building     step %s", substr($0, RSTART + 1, RLENGTH - 2) > "/dev/stderr"
        fflush("/dev/stderr")
      }
      END { printf "\r\033[K" > "/dev/stderr" }'
  else
    cat >"$build_log"
  fi
}
if ! cmake --build "$build" --parallel "$(nproc)" \
    --target velmora_program velmora-services platforms-config 2>&1 | show_progress; then
  tail -n 40 "$build_log" >&2
  fail 1 "the build failed (the whole log: $build_log)"
fi
stage building "$(elapsed "$step_start")"

# The sandbox: the services' data, and the app's home, keychain and bundle.
if [ "$keep" -eq 1 ]; then
  sandbox=$build/run-sandbox
  mkdir -p "$sandbox"
else
  sandbox=$(mktemp -d "${TMPDIR:-/tmp}/velmora-run.XXXXXX")
fi
services_pid=
app_pid=
cleanup() {
  trap - EXIT INT TERM
  for pid in $app_pid $services_pid; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in $app_pid $services_pid; do
    wait "$pid" 2>/dev/null || true
  done
  exec 9>&- 2>/dev/null || true
  if [ "$keep" -eq 0 ]; then
    rm -rf "$sandbox"
  fi
}
trap cleanup EXIT
trap 'cleanup; exit 130' INT
trap 'cleanup; exit 143' TERM

# The services end when this script's end closes their standard input, even when it is killed.
step_start=$(date +%s.%N)
rm -f "$sandbox/services.json" "$sandbox/keepalive"
mkfifo "$sandbox/keepalive"
"$build/tools/services/program/velmora-services" --data "$sandbox/services" --port "$port" \
  --print-config "$sandbox/services.json" --until-stdin-closes \
  <"$sandbox/keepalive" >"$sandbox/services.log" 2>&1 &
services_pid=$!
exec 9>"$sandbox/keepalive"
for _ in $(seq 600); do
  [ -s "$sandbox/services.json" ] && break
  if ! kill -0 "$services_pid" 2>/dev/null; then
    services_pid=
    reason=$(tail -n 1 "$sandbox/services.log")
    fail 2 "velmora-services did not start on port $port: ${reason:-no reason given} (is the port in use? choose another with --port)"
  fi
  sleep 0.1
done
[ -s "$sandbox/services.json" ] || fail 2 "velmora-services did not start within a minute"
stage services "$(elapsed "$step_start")"

# The app's bundle with its platform configuration encrypted under a key of this sandbox.
if [ ! -f "$sandbox/platforms-key" ]; then
  python3 -c 'import secrets; print(secrets.token_hex(8))' >"$sandbox/platforms-key"
fi
key=$(cat "$sandbox/platforms-key")
rm -rf "$sandbox/bundle"
cp -r "$root/resources" "$sandbox/bundle"
VELMORA_PLATFORMS_KEY=$key "$build/tools/platforms/program/platforms-config" encrypt \
  "$root/tools/platforms/TilvPlatformsConfig.json" "$sandbox/bundle/TilvPlatformsConfig" >/dev/null
# Its outside services are the local ones, with their development ids and keys.
python3 - "$sandbox/services.json" "$sandbox/bundle/PlatformAppConfig.json" <<'PYTHON'
import json, sys
services = json.load(open(sys.argv[1]))
urls, keys = services["baseURLs"], services["keys"]
configuration = json.load(open(sys.argv[2]))
providers = configuration["providers"]
providers["mathpix"] = {"appID": keys["recognitionAppId"], "apiKey": keys["recognitionAppKey"],
                        "endpoint": urls["recognition"]}
providers["wolframalpha"] = {"appID": keys["answerAppId"], "endpoint": urls["answers"]}
providers["translation"] = {"apiKey": keys["translationApiKey"], "endpoint": urls["translation"]}
providers["youtube"] = {"apiKey": keys["videoSearchApiKey"], "endpoint": urls["videoSearch"]}
json.dump(configuration, open(sys.argv[2], "w"), indent=1)
PYTHON

# The driver script: from the launch, each photo along the whole road.
python3 - "$sandbox/script.json" "${photos[@]}" <<'PYTHON'
import json, os, sys
steps = [{"do": "launch"}]
for photo in sys.argv[2:]:
    steps.append({"do": "photo", "file": os.path.abspath(photo)})
    steps += [{"do": step} for step in
              ("capture", "recognise", "solve", "pager", "steps", "share", "history")]
# at the end, as staff: the secret menu's legal page and one of its backend calls
steps.append({"do": "staff"})
with open(sys.argv[1], "w") as script:
    json.dump(steps, script, indent=1)
PYTHON

pictures=(--pictures "$root/build/pictures")
[ -n "$screenshots" ] && pictures=(--screenshots "$screenshots")
rm -rf "${pictures[1]}"
mkdir -p "${pictures[1]}"
report=()
[ "$json" -eq 1 ] && report=(--json)
VELMORA_HOME=$sandbox/home VELMORA_KEYCHAIN_DIR=$sandbox/keychain \
  VELMORA_BUNDLE_DIR=$sandbox/bundle VELMORA_PLATFORMS_KEY=$key \
  VELMORA_PREFERRED_LANGUAGES=en-US \
  "$build/Velmora/App/Program/velmora" --config "$sandbox/services.json" \
  --script "$sandbox/script.json" "${pictures[@]}" "${report[@]}" \
  2>"$sandbox/velmora.log" &
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=
if [ "$status" -ne 0 ]; then
  tail -n 20 "$sandbox/velmora.log" >&2
  fail 1 "velmora ended with status $status"
fi
stage total "$(elapsed "$started")"
