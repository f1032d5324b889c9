// The math label's engine on a typical answer row (a 40-character display LaTeX) and a long
// step (400 characters), the two lines of formulas.txt: parsing and layout alone (the cache
// bypassed), layout and drawing at scale 3, and a cached lookup as a list that scrolls back to
// a row makes it.
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/math/MathDrawing.hpp"
#include "system/ui/math/MathFormula.hpp"

#include <benchmark/benchmark.h>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace sys::ui;
using namespace sys::ui::math;

const std::vector<std::string>& formulas() {
    static const std::vector<std::string> lines = [] {
        std::ifstream file(MATH_BENCHMARK_FORMULAS);
        std::vector<std::string> read;
        for (std::string line; std::getline(file, line);) {
            if (!line.empty()) {
                read.push_back(line);
            }
        }
        if (read.size() != 2) {
            throw std::runtime_error("formulas.txt needs two formulas");
        }
        return read;
    }();
    return lines;
}

void label(benchmark::State& state) {
    const std::string& latex = formulas()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::to_string(latex.size()) + " characters");
}

void BM_Typeset(benchmark::State& state) {
    const std::string& latex = formulas()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        MathFormula formula = typesetLatex(latex, 20, MathStyle::display);
        if (!formula.box) {
            state.SkipWithError("formula did not typeset");
        }
        benchmark::DoNotOptimize(formula);
    }
    label(state);
}
BENCHMARK(BM_Typeset)->Arg(0)->Arg(1);

// Typesets and draws into the picture of a cell made once, as a list row redraws its label.
void BM_TypesetAndDraw(benchmark::State& state) {
    const std::string& latex = formulas()[static_cast<std::size_t>(state.range(0))];
    const MathFormula sized = typesetLatex(latex, 20, MathStyle::display);
    const Size size{sized.box->width, sized.box->ascent + sized.box->descent};
    ImageRenderer(size, 3).image([&](DrawingContext& context) {
        for (auto _ : state) {
            const MathFormula formula = typesetLatex(latex, 20, MathStyle::display);
            drawMathBox(*formula.box, context, Point{0, formula.box->ascent}, Color::black());
        }
    });
    label(state);
}
BENCHMARK(BM_TypesetAndDraw)->Arg(0)->Arg(1);

void BM_CachedFormula(benchmark::State& state) {
    const std::string& latex = formulas()[static_cast<std::size_t>(state.range(0))];
    MathLayoutCache cache;
    cache.formula(latex, 20, MathStyle::display);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.formula(latex, 20, MathStyle::display));
    }
    label(state);
}
BENCHMARK(BM_CachedFormula)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
