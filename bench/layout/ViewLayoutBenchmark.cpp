// Auto layout through the view tree (n = 100, 1,000, 10,000 and 100,000 views), four trees of 4
// constraints per view:
//   flat:   n views in one superview, in rows of ten: each the size of a cell and placed after
//           the one before it;
//   nested: n views each inside the one before, inset by one point on the leading and top edges
//           and as large as its superview;
//   grid:   n views in one superview, in rows of twenty: each after the one before it in its row
//           and below the one above it;
//   chain:  n views in one column of one superview, each below the one before it.
// `Layout` makes the views and their constraints and runs the first layout pass, which sets
// every frame, and reports the peak heap it took per view; `Edit` changes the constant of one
// constraint of a laid-out tree and runs the next layout pass: the width of the middle view
// (flat: it moves the rest of its row), the leading inset of the middle view (nested), the width
// of the last view of the middle row (grid: it moves that view alone), the height of the middle
// view (chain: it moves every view below it). `LayoutGrowth` and `EditGrowth` time a tree of
// 10n views against one of n in pairs (bench/support/PairedRatios.hpp), so that the growth per
// tenfold views is taken within each pair, on a machine whose speed drifts from one second to
// the next. Each layout of `LayoutGrowth` starts from scrubbed caches
// (bench/support/CacheScrub.hpp), as a first layout of a new screen finds them: the smaller tree
// would otherwise find its memory cached from the tree torn down before it, and the larger, past
// the caches' size, cannot.
#include "bench/layout/HeapPeak.hpp"
#include "bench/support/CacheScrub.hpp"
#include "bench/support/LayoutSizes.hpp"
#include "bench/support/ProcessorTime.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/View.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

using sys::ui::LayoutConstraint;
using sys::ui::Rect;
using sys::ui::View;

struct Tree {
    std::shared_ptr<View> root = sys::ui::make<View>(Rect{{0, 0}, {400, 100'000}});
    std::vector<std::shared_ptr<View>> views;
    // The constraint whose constant `Edit` changes.
    std::shared_ptr<LayoutConstraint> edited;

    Tree() = default;
    Tree(Tree&&) = default;
    Tree& operator=(Tree&& other) noexcept {
        letGo();
        root = std::move(other.root);
        views = std::move(other.views);
        edited = std::move(other.edited);
        return *this;
    }
    ~Tree() { letGo(); }

private:
    // Lets the root go first and then each view in the order made, while `views` still holds the
    // rest: each view is freed alone, where freeing a million nested views from the root would
    // free each inside the freeing of its superview, deeper than the stack.
    void letGo() {
        edited.reset();
        root.reset();
        for (auto& view : views) {
            view.reset();
        }
        views.clear();
    }
};

std::shared_ptr<View> makeConstrainedView() {
    auto view = sys::ui::make<View>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

// Views in rows of `columns` in one superview, each after the one before it in its row and 30 × 16:
// each row at its own distance from the superview's top, or (`stacked`) each view below the one
// above it. `Edit` changes the width of view `edited`.
Tree rowsTree(int count, int columns, bool stacked, int edited) {
    Tree tree;
    for (int i = 0; i < count; ++i) {
        auto view = makeConstrainedView();
        tree.root->addSubview(view);
        auto leading =
            i % columns == 0
                ? view->leadingAnchor().constraint(tree.root->leadingAnchor(), 8)
                : view->leadingAnchor().constraint(tree.views.back()->trailingAnchor(), 4);
        auto top =
            stacked && i >= columns
                ? view->topAnchor().constraint(tree.views[i - columns]->bottomAnchor(), 4)
                : view->topAnchor().constraint(tree.root->topAnchor(), 8 + 20.0 * (i / columns));
        auto width = view->widthAnchor().constraint(30);
        LayoutConstraint::activate({leading, top, width, view->heightAnchor().constraint(16)});
        if (i == edited) {
            tree.edited = width;
        }
        tree.views.push_back(view);
    }
    return tree;
}

Tree flatTree(int count) {
    return rowsTree(count, 10, false, count / 2);
}

// The last view of the middle row.
Tree gridTree(int count) {
    constexpr int columns = 20;
    return rowsTree(count, columns, true, count / columns / 2 * columns + columns - 1);
}

Tree nestedTree(int count) {
    Tree tree;
    std::shared_ptr<View> parent = tree.root;
    for (int i = 0; i < count; ++i) {
        auto view = makeConstrainedView();
        parent->addSubview(view);
        auto leading = view->leadingAnchor().constraint(parent->leadingAnchor(), 1);
        LayoutConstraint::activate({leading, view->topAnchor().constraint(parent->topAnchor(), 1),
                                    view->widthAnchor().constraint(parent->widthAnchor()),
                                    view->heightAnchor().constraint(parent->heightAnchor())});
        if (i == count / 2) {
            tree.edited = leading;
        }
        tree.views.push_back(view);
        parent = view;
    }
    return tree;
}

Tree chainTree(int count) {
    Tree tree;
    for (int i = 0; i < count; ++i) {
        auto view = makeConstrainedView();
        tree.root->addSubview(view);
        auto top = i == 0 ? view->topAnchor().constraint(tree.root->topAnchor(), 8)
                          : view->topAnchor().constraint(tree.views.back()->bottomAnchor(), 0);
        auto height = view->heightAnchor().constraint(1);
        LayoutConstraint::activate({view->leadingAnchor().constraint(tree.root->leadingAnchor(), 8),
                                    top, view->widthAnchor().constraint(100), height});
        if (i == count / 2) {
            tree.edited = height;
        }
        tree.views.push_back(view);
    }
    return tree;
}

template <Tree (*make)(int)>
void BM_Layout(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::size_t peak = 0;
    for (auto _ : state) {
        bench::layout::restartHeapPeak();
        const std::size_t before = bench::layout::heapHeld();
        Tree tree = make(count);
        tree.root->layoutIfNeeded();
        benchmark::DoNotOptimize(tree.views.back()->frame());
        state.PauseTiming();
        peak = std::max(peak, bench::layout::heapPeak() - before);
        tree = Tree{};
        state.ResumeTiming();
    }
    state.counters["heap_per_view"] = static_cast<double>(peak) / count;
}

template <Tree (*make)(int)>
void BM_Edit(benchmark::State& state) {
    Tree tree = make(static_cast<int>(state.range(0)));
    tree.root->layoutIfNeeded();
    const double constant = tree.edited->constant();
    bool moved = false;
    for (auto _ : state) {
        moved = !moved;
        tree.edited->setConstant(constant + (moved ? 10 : 0));
        tree.root->layoutIfNeeded();
        benchmark::DoNotOptimize(tree.views.back()->frame());
    }
}

// A whole layout of 10n views against one of n, each tree made and laid out afresh and torn
// down untimed: `ratio` is the growth from n to 10n views.
template <Tree (*make)(int)>
void BM_LayoutGrowth(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto layoutOf = [](int views) {
        std::optional<Tree> tree;
        bench::scrubCaches();
        return bench::processorSecondsOf([&] {
            tree.emplace(make(views));
            tree->root->layoutIfNeeded();
        });
    };
    for (auto _ : state) {
        bench::layout::reportGrowth(
            state, count, [&] { return layoutOf(10 * count); }, [&] { return layoutOf(count); });
    }
}

// A laid-out tree and the edit `Edit` makes on it, made back and forth.
class EditedTree {
public:
    EditedTree(Tree (*make)(int), int count)
        : tree_(make(count))
        , batch_(std::max(2, 200'000 / count)) {
        tree_.root->layoutIfNeeded();
        constant_ = tree_.edited->constant();
    }

    // The processor seconds of one edit, the mean of a batch of them (about as long at every
    // size where an edit moves n/2 views).
    double timeEdit() {
        const double seconds = bench::processorSecondsOf([&] {
            for (int i = 0; i < batch_; ++i) {
                moved_ = !moved_;
                tree_.edited->setConstant(constant_ + (moved_ ? 10 : 0));
                tree_.root->layoutIfNeeded();
            }
        });
        return seconds / batch_;
    }

private:
    Tree tree_;
    int batch_;
    double constant_ = 0;
    bool moved_ = false;
};

// One edit of a laid-out tree of 10n views against one of n: `ratio` is the growth of an edit
// from n to 10n views, for the trees whose edit moves n/2 views.
template <Tree (*make)(int)>
void BM_EditGrowth(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        EditedTree larger(make, 10 * count);
        EditedTree smaller(make, count);
        bench::layout::reportGrowth(
            state, count, [&] { return larger.timeEdit(); }, [&] { return smaller.timeEdit(); });
    }
}

using bench::layout::growthSteps;
using bench::layout::growthStepsBeyond;
using bench::layout::sizes;
using bench::layout::sizesAndBeyond;

BENCHMARK(BM_Layout<flatTree>)->Name("BM_FlatLayout")->Apply(sizesAndBeyond);
BENCHMARK(BM_Edit<flatTree>)->Name("BM_FlatEdit")->Apply(sizesAndBeyond);
BENCHMARK(BM_Layout<nestedTree>)->Name("BM_NestedLayout")->Apply(sizesAndBeyond);
BENCHMARK(BM_Edit<nestedTree>)->Name("BM_NestedEdit")->Apply(sizesAndBeyond);
BENCHMARK(BM_Layout<gridTree>)->Name("BM_GridLayout")->Apply(sizesAndBeyond);
BENCHMARK(BM_Edit<gridTree>)->Name("BM_GridEdit")->Apply(sizesAndBeyond);
BENCHMARK(BM_Layout<chainTree>)->Name("BM_ChainLayout")->Apply(sizesAndBeyond);
BENCHMARK(BM_Edit<chainTree>)->Name("BM_ChainEdit")->Apply(sizesAndBeyond);
BENCHMARK(BM_LayoutGrowth<flatTree>)->Name("BM_FlatLayoutGrowth")->Apply(growthSteps);
BENCHMARK(BM_LayoutGrowth<nestedTree>)->Name("BM_NestedLayoutGrowth")->Apply(growthSteps);
BENCHMARK(BM_LayoutGrowth<gridTree>)->Name("BM_GridLayoutGrowth")->Apply(growthSteps);
BENCHMARK(BM_LayoutGrowth<chainTree>)->Name("BM_ChainLayoutGrowth")->Apply(growthSteps);
BENCHMARK(BM_EditGrowth<nestedTree>)->Name("BM_NestedEditGrowth")->Apply(growthStepsBeyond);
BENCHMARK(BM_EditGrowth<chainTree>)->Name("BM_ChainEditGrowth")->Apply(growthStepsBeyond);

} // namespace

BENCHMARK_MAIN();
