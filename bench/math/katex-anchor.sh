#!/usr/bin/env bash
# The anchor for the math benchmark: the Debian `katex` command (package katex; install it only
# to measure) renders the two formulas of formulas.txt to HTML in display mode (parse and layout,
# no drawing). Prints, per formula, the mean time of one run of the command (a fresh Node.js
# process each time) and the mean time per formula of its library rendering the formula again
# and again in one warm process. Usage: bench/math/katex-anchor.sh [runs of the command]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
command -v katex >/dev/null || { echo "katex is not installed (apt-get install katex)" >&2; exit 1; }
# Debian's Node.js modules; another Node.js on the PATH does not look there by itself.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
runs="${1:-20}"

line=0
while IFS= read -r formula; do
  line=$((line + 1))
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do
    printf '%s' "$formula" | katex --display-mode >/dev/null
  done
  end=$(date +%s%N)
  echo "formula $line (${#formula} characters): katex command $(( (end - start) / runs / 1000 )) us per run"
  FORMULA="$formula" node -e '
    const katex = require("katex");
    const formula = process.env.FORMULA;
    for (let i = 0; i < 200; ++i) katex.renderToString(formula, {displayMode: true});
    const rounds = 2000;
    const start = process.hrtime.bigint();
    for (let i = 0; i < rounds; ++i) katex.renderToString(formula, {displayMode: true});
    const perFormula = Number(process.hrtime.bigint() - start) / rounds / 1000;
    console.log("  katex library in a warm process: " + perFormula.toFixed(1) + " us per formula");
  '
done < formulas.txt
