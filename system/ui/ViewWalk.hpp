// A walk of a view's subtree that does not change it.
#pragma once

#include "system/ui/View.hpp"

#include <vector>

namespace sys::ui {

// Applies `visit` to every view of the subtree, parents first and subviews in their order,
// without recursion: a tree can be as deep as it has views. In that order a first layout hands
// the solver each view's constraints in the order the views were made, so that the records of
// neighbouring views, made one after the other, are read one after the other.
template <class Visit>
void forEachView(View& top, const Visit& visit) {
    std::vector<View*> stack{&top};
    while (!stack.empty()) {
        View* view = stack.back();
        stack.pop_back();
        visit(*view);
        const auto& subviews = view->subviews();
        for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview) {
            stack.push_back(subview->get());
        }
    }
}

} // namespace sys::ui
