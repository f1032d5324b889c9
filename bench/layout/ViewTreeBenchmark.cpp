// Changes to a view tree against its size: a tree of 4n views against one of n (n = 1,000 and
// 4,000), timed in pairs (bench/support/PairedRatios.hpp) so that the growth per fourfold views
// is taken within each pair; `ratio` near 4 is a change whose cost follows what it touches.
//   Remove:        every view of a flat tree, each pinned to the root by two of its four
//                  constraints, taken out in the order made;
//   InsertAtFront: n views, each inserted at index 0 of one superview;
//   Deactivate:    the root's constraints of that flat tree, deactivated one at a time in the
//                  order they were activated;
//   LayoutAfterRemove, LayoutAfterDeactivate: the layout pass after the change, untimed itself.
// Each tree is made and laid out untimed, and each timing starts from scrubbed caches
// (bench/support/CacheScrub.hpp): the smaller tree, just made, would otherwise be timed from the
// caches, and the larger, past their size, from memory. The freed memory stays in the process
// (bench::layout::keepFreedMemory).
#include "bench/support/CacheScrub.hpp"
#include "bench/support/LayoutSizes.hpp"
#include "bench/support/PairedRatios.hpp"
#include "bench/support/ProcessorTime.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/View.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using sys::ui::LayoutConstraint;
using sys::ui::Rect;
using sys::ui::View;

struct PinnedTree {
    std::shared_ptr<View> root = sys::ui::make<View>(Rect{{0, 0}, {400, 100'000}});
    std::vector<std::shared_ptr<View>> views;
};

// n views in rows of ten in the root, each 30 × 16 and placed from the root's leading and top
// edges, laid out.
PinnedTree pinnedTree(int count) {
    PinnedTree tree;
    for (int i = 0; i < count; ++i) {
        auto view = sys::ui::make<View>();
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        tree.root->addSubview(view);
        LayoutConstraint::activate({
            view->leadingAnchor().constraint(tree.root->leadingAnchor(), 8 + 34.0 * (i % 10)),
            view->topAnchor().constraint(tree.root->topAnchor(), 8 + 20.0 * (i / 10)),
            view->widthAnchor().constraint(30),
            view->heightAnchor().constraint(16),
        });
        tree.views.push_back(view);
    }
    tree.root->layoutIfNeeded();
    return tree;
}

template <class Work>
double timeFromScrubbedCaches(Work&& work) {
    bench::scrubCaches();
    return bench::processorSecondsOf(work);
}

void removeEveryView(PinnedTree& tree) {
    for (const auto& view : tree.views) {
        view->removeFromSuperview();
    }
}

void deactivateRootConstraints(PinnedTree& tree) {
    const std::vector<std::shared_ptr<LayoutConstraint>> constraints(tree.root->constraints());
    for (const auto& constraint : constraints) {
        constraint->setActive(false);
    }
}

// The seconds of `change` on a pinned tree of `count` views, or of the layout pass after it.
template <void (*change)(PinnedTree&), bool layoutAfter>
double timePinnedTreeChange(int count) {
    PinnedTree tree = pinnedTree(count);
    if (!layoutAfter) {
        return timeFromScrubbedCaches([&] { change(tree); });
    }
    change(tree);
    return timeFromScrubbedCaches([&] { tree.root->layoutIfNeeded(); });
}

double timeInsertAtFront(int count) {
    auto root = sys::ui::make<View>(Rect{{0, 0}, {400, 400}});
    std::vector<std::shared_ptr<View>> views;
    for (int i = 0; i < count; ++i) {
        views.push_back(sys::ui::make<View>(Rect{{0, 0}, {10, 10}}));
    }
    return timeFromScrubbedCaches([&] {
        for (const auto& view : views) {
            root->insertSubview(view, 0);
        }
    });
}

template <double (*timeChange)(int)>
void BM_ChangeGrowth(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    bench::layout::keepFreedMemory();
    for (auto _ : state) {
        bench::reportPairs(
            state,
            bench::timePairsAfterWarmUp(
                21, [&] { return timeChange(4 * count); }, [&] { return timeChange(count); }),
            "larger", "smaller");
    }
}

void steps(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1'000)
        ->Arg(4'000)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
}

BENCHMARK(BM_ChangeGrowth<timePinnedTreeChange<removeEveryView, false>>)
    ->Name("BM_RemoveGrowth")
    ->Apply(steps);
BENCHMARK(BM_ChangeGrowth<timePinnedTreeChange<removeEveryView, true>>)
    ->Name("BM_LayoutAfterRemoveGrowth")
    ->Apply(steps);
BENCHMARK(BM_ChangeGrowth<timeInsertAtFront>)->Name("BM_InsertAtFrontGrowth")->Apply(steps);
BENCHMARK(BM_ChangeGrowth<timePinnedTreeChange<deactivateRootConstraints, false>>)
    ->Name("BM_DeactivateGrowth")
    ->Apply(steps);
BENCHMARK(BM_ChangeGrowth<timePinnedTreeChange<deactivateRootConstraints, true>>)
    ->Name("BM_LayoutAfterDeactivateGrowth")
    ->Apply(steps);

} // namespace

BENCHMARK_MAIN();
