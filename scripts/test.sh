#!/usr/bin/env bash
# Installs what the build needs, then builds everything twice and runs every test in each:
# once as shipped (warnings are errors), once with AddressSanitizer and UndefinedBehaviorSanitizer.
# Usage: scripts/test.sh [--no-sanitizers]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"

jobs=$(nproc)
run_sanitizers=1
[ "${1:-}" = "--no-sanitizers" ] && run_sanitizers=0

build_and_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DVELMORA_WERROR=ON \
    -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  # The web view's engine needs a display: the test programs share one virtual X server.
  xvfb-run -a ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 300
}

echo "== build and test"
build_and_test build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ "$run_sanitizers" -eq 1 ]; then
  echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
  # Leaks inside the web engine's own libraries are theirs; the suppressions name nothing else.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$root/scripts/sanitizer/lsan-web-engine.supp" \
    build_and_test build/sanitize -DCMAKE_BUILD_TYPE=Debug \
      -DVELMORA_SANITIZE=address,undefined -DVELMORA_BENCHMARKS=OFF
fi
