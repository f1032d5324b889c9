#!/usr/bin/env bash
# The math label's boxes against KaTeX's on corpus.txt (one display LaTeX a line): the width,
# height and depth of each formula in ems, typeset by math_box_sizes and by KaTeX (the npm
# package, laid out by headless Chromium from files on this machine). Prints how many formulas
# are within ±10% of KaTeX's boxes, the worst ones, and the formulas either side refuses.
# Installs what it needs (Debian's nodejs, npm and chromium when missing, katex from the npm
# registry into the build folder) and builds math_box_sizes there. Run by hand, not in CI.
# Usage: bench/math/katex-compare.sh [build folder, default build/release]
# WORST=n sets how many of the worst formulas are listed (15).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$repo/build/release}" && pwd)"
katex_version="0.19.3"

missing=()
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
command -v chromium >/dev/null || missing+=(chromium)
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

work="$build/katex-compare"
mkdir -p "$work"
if [[ ! -f "$work/node_modules/katex/package.json" ]] ||
  ! grep -q "\"version\": \"$katex_version\"" "$work/node_modules/katex/package.json"; then
  npm install --prefix "$work" --no-audit --no-fund --no-save --loglevel=error "katex@$katex_version" >/dev/null
fi

cmake --build "$build" --target math_box_sizes >/dev/null
"$build/bench/math/math_box_sizes" "$here/corpus.txt" >"$work/ours.tsv"
NODE_PATH="$work/node_modules" node "$here/katex-compare.js" "$here/corpus.txt" \
  "$work/ours.tsv" "$work" "$(command -v chromium)"
