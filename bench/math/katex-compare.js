// Sets the math label's boxes beside KaTeX's for each formula of a corpus. KaTeX renders every
// formula to HTML in display mode; headless Chromium lays the page out from files on this
// machine only, and the page measures each formula: its width from the laid-out boxes, its
// height and depth from KaTeX's own struts, all in ems of the formula's font size.
// Usage: node katex-compare.js CORPUS OURS WORKDIR CHROMIUM
//   OURS: math_box_sizes' lines for the corpus ("width height depth" or "refused why").
"use strict";
const childProcess = require("child_process");
const fs = require("fs");
const path = require("path");
const katex = require("katex");

const [corpusFile, oursFile, workDir, chromium] = process.argv.slice(2);
const tolerance = 0.1;
const formulas = fs.readFileSync(corpusFile, "utf8").split("\n").filter((line) => line !== "");
const ours = fs.readFileSync(oursFile, "utf8").split("\n").filter((line) => line !== "")
  .map((line) => {
    const fields = line.split("\t");
    return fields[0] === "refused" ? {refused: fields[1]}
                                   : {width: +fields[0], height: +fields[1], depth: +fields[2]};
  });
if (ours.length !== formulas.length) {
  throw new Error(`${oursFile} has ${ours.length} lines for ${formulas.length} formulas`);
}

function escapeHtml(text) {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

// The page: one inline block per formula, and a script that writes the measures into the
// document once KaTeX's fonts are loaded, for --dump-dom to print.
function measuringPage(rendered) {
  const styles = path.join(path.dirname(require.resolve("katex")), "katex.min.css");
  const cells = rendered.map((html) => `<div class="formula">${html ?? ""}</div>`).join("\n");
  return `<!DOCTYPE html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="file://${styles}">
<style>body { font-size: 40px; margin: 0 } .formula { display: inline-block }</style>
</head><body>${cells}<pre id="measures"></pre><script>
document.fonts.ready.then(() => {
  const measures = [...document.querySelectorAll(".formula")].map((formula) => {
    const root = formula.querySelector(".katex");
    if (!root) return null;
    const em = parseFloat(getComputedStyle(root).fontSize);
    let left = Infinity, right = -Infinity, height = 0, depth = 0;
    for (const base of formula.querySelectorAll(".katex-html > .katex-base")) {
      const box = base.getBoundingClientRect();
      left = Math.min(left, box.left);
      right = Math.max(right, box.right);
      const strut = base.querySelector(":scope > .katex-strut");
      const strutDepth = -parseFloat(strut.style.verticalAlign || "0");
      height = Math.max(height, parseFloat(strut.style.height) - strutDepth);
      depth = Math.max(depth, strutDepth);
    }
    return {width: (right - left) / em, height, depth};
  });
  const loaded = (family) => [...document.fonts].some(
    (face) => face.family.replace(/"/g, "") === family && face.status === "loaded");
  const fontsLoaded = loaded("KaTeX_Main") && loaded("KaTeX_Math");
  document.getElementById("measures").textContent =
    "MEASURES" + JSON.stringify({fontsLoaded, measures}) + "END";
});
</script></body></html>`;
}

const katexRefusals = [];
const rendered = formulas.map((formula, i) => {
  try {
    return katex.renderToString(formula, {displayMode: true, throwOnError: true, strict: "ignore"});
  } catch (error) {
    katexRefusals.push({i, why: error.message});
    return null;
  }
});
const pageFile = path.resolve(workDir, "katex-boxes.html");
fs.writeFileSync(pageFile, measuringPage(rendered));
const dom = childProcess.execFileSync(chromium, [
  "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-extensions",
  "--disable-background-networking", "--disable-sync", "--virtual-time-budget=20000",
  "--dump-dom", "file://" + pageFile,
], {encoding: "utf8", maxBuffer: 256 * 1024 * 1024, stdio: ["ignore", "pipe", "ignore"]});
const found = /MEASURES(\{.*\})END/.exec(dom);
if (!found) throw new Error("Chromium's page did not report its measures");
const page = JSON.parse(found[1]);
// Widths measured in a fallback font would not be KaTeX's.
if (!page.fontsLoaded) throw new Error("Chromium did not load KaTeX's fonts");
const theirs = page.measures;

const ratio = (mine, reference) => (reference === 0 ? (mine === 0 ? 1 : Infinity) : mine / reference);
const compared = [];
const ourRefusals = [];
formulas.forEach((formula, i) => {
  if (ours[i].refused !== undefined) {
    ourRefusals.push({i, why: ours[i].refused});
    return;
  }
  if (!theirs[i]) return;
  const width = ratio(ours[i].width, theirs[i].width);
  const height = ratio(ours[i].height, theirs[i].height);
  // A depth is often near nothing: it is judged against the formula's whole height.
  const depthOff = Math.abs(ours[i].depth - theirs[i].depth) / (theirs[i].height + theirs[i].depth);
  const off = Math.max(Math.abs(width - 1), Math.abs(height - 1));
  compared.push({i, formula, ours: ours[i], theirs: theirs[i], width, height, depthOff, off});
});

const within = (entries, test) => entries.filter(test).length;
const fixed = (value) => value.toFixed(3);
console.log(`formulas: ${formulas.length}; typeset by both: ${compared.length}`);
console.log(`refused by ours: ${ourRefusals.length}`);
for (const {i, why} of ourRefusals) console.log(`  line ${i + 1}: ${formulas[i]}  (${why})`);
console.log(`refused by KaTeX: ${katexRefusals.length}`);
for (const {i, why} of katexRefusals) console.log(`  line ${i + 1}: ${formulas[i]}  (${why})`);
console.log(`width within ±10%: ${within(compared, (c) => Math.abs(c.width - 1) <= tolerance)}`);
console.log(`height within ±10%: ${within(compared, (c) => Math.abs(c.height - 1) <= tolerance)}`);
console.log(`depth within 10% of the height and depth: ${within(compared, (c) => c.depthOff <= tolerance)}`);
console.log(`width and height both within ±10%: ${within(compared, (c) => c.off <= tolerance)}`);
const worst = [...compared].sort((a, b) => b.off - a.off).slice(0, Number(process.env.WORST ?? 15));
console.log("worst (ours / KaTeX, width height depth in ems):");
for (const c of worst) {
  console.log(`  line ${c.i + 1}: ${c.formula}\n    width ${fixed(c.ours.width)}/${fixed(c.theirs.width)}` +
              ` height ${fixed(c.ours.height)}/${fixed(c.theirs.height)}` +
              ` depth ${fixed(c.ours.depth)}/${fixed(c.theirs.depth)}`);
}
