// The layout solver on n views in a chain and in a grid (n = 100, 1,000, 10,000): a whole
// solve from an empty solver (also at 100,000), which reports the peak heap the solver took per
// view, and one constant moved through an edit variable afterwards. `SolveGrowth` times a solve of
// 10n views against one of n in pairs (bench/support/PairedRatios.hpp), so that the growth per
// tenfold views is taken within each pair, each solve started from scrubbed caches
// (bench/support/CacheScrub.hpp) as a whole layout's is.
#include "bench/layout/HeapPeak.hpp"
#include "bench/support/CacheScrub.hpp"
#include "bench/support/LayoutSizes.hpp"
#include "bench/support/ProcessorTime.hpp"
#include "system/ui/layout/Solver.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using sys::ui::layout::Constraint;
using sys::ui::layout::Solver;
using sys::ui::layout::Strength;
using sys::ui::layout::Variable;

Constraint at(Constraint constraint, double priority) {
    return constraint.withStrength(Strength{priority});
}

// n views side by side, 8 apart, each with a minimum width and a preferred one (hugging),
// inside a container whose width `container` is an edit variable.
struct Chain {
    Variable container{"container"};
    std::vector<Variable> left;
    std::vector<Variable> width;
    std::vector<Constraint> constraints;

    explicit Chain(int count) {
        for (int i = 0; i < count; ++i) {
            left.emplace_back("left" + std::to_string(i));
            width.emplace_back("width" + std::to_string(i));
            constraints.push_back(i == 0 ? left[i] == 0
                                         : left[i] == left[i - 1] + width[i - 1] + 8);
            constraints.push_back(width[i] >= 10);
            constraints.push_back(at(width[i] == 20 + i % 3, 250));
        }
        constraints.push_back(left.back() + width.back() <= container);
    }
};

// A square grid of about n cells, 10 apart, all of one size, whose first row fills a
// container of width `container`, an edit variable: each row is a chain from the left edge and
// each column a chain from the top.
struct Grid {
    Variable container{"container"};
    std::vector<Constraint> constraints;

    explicit Grid(int count) {
        int side = static_cast<int>(std::lround(std::sqrt(count)));
        std::vector<Variable> left(side * side), top(side * side), width(side * side),
            height(side * side);
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                int cell = row * side + column;
                constraints.push_back(column == 0
                                          ? left[cell] == 0
                                          : left[cell] == left[cell - 1] + width[cell - 1] + 10);
                constraints.push_back(row == 0 ? top[cell] == 0
                                               : top[cell] ==
                                                     top[cell - side] + height[cell - side] + 10);
                constraints.push_back(width[cell] == width[0]);
                constraints.push_back(height[cell] == height[0]);
            }
        }
        constraints.push_back(left[side - 1] + width[side - 1] == container);
        constraints.push_back(at(height[0] == width[0], 500));
    }
};

template <class Layout>
void solve(Solver& solver, const Layout& layout, double containerWidth) {
    for (const auto& constraint : layout.constraints) {
        solver.addConstraint(constraint);
    }
    solver.addEditVariable(layout.container, Strength{750});
    solver.suggestValue(layout.container, containerWidth);
    solver.updateVariables();
}

// The container is wide enough for every view at its preferred width: 40 per view.
double containerWidth(int count) {
    return 40.0 * count;
}

template <class Layout>
void BM_Solve(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Layout layout(count);
    std::size_t peak = 0;
    for (auto _ : state) {
        bench::layout::restartHeapPeak();
        const std::size_t before = bench::layout::heapHeld();
        Solver solver;
        solve(solver, layout, containerWidth(count));
        peak = std::max(peak, bench::layout::heapPeak() - before);
    }
    state.counters["heap_per_view"] = static_cast<double>(peak) / count;
}

// One constant changed: the container's width moves by 100 and back, alternately.
template <class Layout>
void BM_Edit(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Layout layout(count);
    Solver solver;
    solve(solver, layout, containerWidth(count));
    bool wider = false;
    for (auto _ : state) {
        wider = !wider;
        solver.suggestValue(layout.container, containerWidth(count) + (wider ? 100 : 0));
        solver.updateVariables();
    }
}

// A whole solve of 10n views against one of n, each from an empty solver torn down untimed:
// `ratio` is the growth from n to 10n views.
template <class Layout>
void BM_SolveGrowth(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const Layout larger(10 * count);
    const Layout smaller(count);
    auto solveOf = [](const Layout& layout, int views) {
        std::optional<Solver> solver;
        bench::scrubCaches();
        return bench::processorSecondsOf(
            [&] { solve(solver.emplace(), layout, containerWidth(views)); });
    };
    for (auto _ : state) {
        bench::layout::reportGrowth(
            state, count, [&] { return solveOf(larger, 10 * count); },
            [&] { return solveOf(smaller, count); });
    }
}

using bench::layout::growthSteps;
using bench::layout::sizes;
using bench::layout::sizesAndBeyond;

BENCHMARK(BM_Solve<Chain>)->Name("BM_ChainSolve")->Apply(sizesAndBeyond);
BENCHMARK(BM_Edit<Chain>)->Name("BM_ChainEdit")->Apply(sizes);
BENCHMARK(BM_Solve<Grid>)->Name("BM_GridSolve")->Apply(sizesAndBeyond);
BENCHMARK(BM_Edit<Grid>)->Name("BM_GridEdit")->Apply(sizes);
BENCHMARK(BM_SolveGrowth<Chain>)->Name("BM_ChainSolveGrowth")->Apply(growthSteps);
BENCHMARK(BM_SolveGrowth<Grid>)->Name("BM_GridSolveGrowth")->Apply(growthSteps);

} // namespace

BENCHMARK_MAIN();
