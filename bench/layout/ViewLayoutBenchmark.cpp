// Auto layout through the view tree (n = 100, 1,000, 10,000 views), flat and nested:
//   BM_FlatLayout/n:   n views in one superview, in rows of ten: each the size of a cell and
//                      placed after the one before it (4 constraints per view).
//   BM_NestedLayout/n: n views each inside the one before, inset by one point on the leading
//                      and top edges and as large as its superview (4 constraints per view).
// `Layout` makes the views and their constraints and runs the first layout pass, which sets
// every frame; `Edit` changes the constant of one constraint of the middle view of a laid-out
// tree and runs the next layout pass. The whole layout runs at 100,000 views too.
#include "bench/support/LayoutSizes.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/View.hpp"

#include <benchmark/benchmark.h>
#include <memory>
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
};

std::shared_ptr<View> makeConstrainedView() {
    auto view = sys::ui::make<View>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

Tree flatTree(int count) {
    Tree tree;
    for (int i = 0; i < count; ++i) {
        auto view = makeConstrainedView();
        tree.root->addSubview(view);
        const bool rowStart = i % 10 == 0;
        auto leading =
            rowStart ? view->leadingAnchor().constraint(tree.root->leadingAnchor(), 8)
                     : view->leadingAnchor().constraint(tree.views.back()->trailingAnchor(), 4);
        auto top = view->topAnchor().constraint(tree.root->topAnchor(), 8 + 20.0 * (i / 10));
        auto width = view->widthAnchor().constraint(30);
        LayoutConstraint::activate({leading, top, width, view->heightAnchor().constraint(16)});
        if (i == count / 2) {
            tree.edited = width;
        }
        tree.views.push_back(view);
    }
    return tree;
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

template <Tree (*make)(int)>
void BM_Layout(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Tree tree = make(count);
        tree.root->layoutIfNeeded();
        benchmark::DoNotOptimize(tree.views.back()->frame());
        state.PauseTiming();
        tree = Tree{};
        state.ResumeTiming();
    }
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

using bench::layout::sizes;
using bench::layout::sizesAndBeyond;

BENCHMARK(BM_Layout<flatTree>)->Name("BM_FlatLayout")->Apply(sizesAndBeyond);
BENCHMARK(BM_Edit<flatTree>)->Name("BM_FlatEdit")->Apply(sizes);
BENCHMARK(BM_Layout<nestedTree>)->Name("BM_NestedLayout")->Apply(sizesAndBeyond);
BENCHMARK(BM_Edit<nestedTree>)->Name("BM_NestedEdit")->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
