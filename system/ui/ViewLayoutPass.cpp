// A layout pass walks down only the paths to views that need layout: each view records which of
// its subviews need it (or have a view below that does), so a pass over a superview of n subviews
// of which k changed costs in proportion to k.
#include "system/ui/View.hpp"

#include <algorithm>

namespace sys::ui {

void View::markAncestorsForLayout() {
    View* child = this;
    for (auto parent = superview_.lock(); parent && child->layoutMark_ == LayoutMark::none;
         parent = parent->superview_.lock()) {
        parent->enlistForLayout(*child);
        child = parent.get();
    }
}

void View::enlistForLayout(View& subview) {
    subview.layoutMark_ = LayoutMark::pending;
    subview.pendingSlot_ = static_cast<std::uint32_t>(pendingLayout_.size());
    pendingLayout_.push_back(&subview);
    subtreeNeedsLayout_ = true;
}

void View::leavePendingLayout(View& parent) {
    if (layoutMark_ == LayoutMark::pending) {
        View* last = parent.pendingLayout_.back();
        parent.pendingLayout_[pendingSlot_] = last;
        last->pendingSlot_ = pendingSlot_;
        parent.pendingLayout_.pop_back();
    }
    layoutMark_ = LayoutMark::none;
    joinedDuringLayout_ = false;
}

void View::layoutSubtree() {
    const bool laidOut = needsLayout_;
    if (laidOut) {
        performLayout();
    }
    if (!subtreeNeedsLayout_) {
        return;
    }
    subtreeNeedsLayout_ = false;
    layoutPendingSubviews(laidOut);
}

void View::layoutPendingSubviews(bool laidOut) {
    const auto before = [](const std::shared_ptr<View>& a, const std::shared_ptr<View>& b) {
        return a->slotInSuperview_ < b->slotInSuperview_;
    };
    // One view whose subviews are being visited. The visit holds the subviews it is to reach, as
    // a subview's layout may remove its siblings: those of `queued` from `first` to the first of
    // the next visit's (to the end for the innermost one, which alone takes in more). `reached`
    // is the one being laid out. One list for all visits: a path as deep as a tree of 100,000
    // views takes no list of its own at each step.
    struct Visit {
        std::shared_ptr<View> view;
        std::size_t first = 0;
        std::size_t next = 0;
        View* reached = nullptr;
    };
    std::vector<std::shared_ptr<View>> queued;
    // The visits under way, innermost last: a tree as deep as it is large is walked without
    // recursion.
    std::vector<Visit> visits;
    const auto beginVisit = [&](View& view, bool viewLaidOut) {
        const std::size_t first = queued.size();
        // Room for a visit of many subviews is taken as it is needed, not doubled past it.
        const std::size_t needed = first + view.pendingLayout_.size();
        if (needed > queued.capacity()) {
            queued.reserve(std::max(needed, 2 * queued.capacity()));
        }
        if (view.pendingLayout_.size() > 1 &&
            view.pendingLayout_.size() * 8 >= view.subviews_.size()) {
            // Many of them: one walk of the subviews in order finds them sooner than a sort.
            // One alone is taken from its list, without reading the list of subviews.
            for (const auto& subview : view.subviews_) {
                if (subview->layoutMark_ == LayoutMark::pending) {
                    subview->layoutMark_ = LayoutMark::queued;
                    queued.push_back(subview);
                }
            }
        } else {
            for (View* subview : view.pendingLayout_) {
                subview->layoutMark_ = LayoutMark::queued;
                queued.push_back(subview->sharedAs<View>());
            }
            std::sort(queued.begin() + static_cast<long>(first), queued.end(), before);
        }
        view.pendingLayout_.clear();
        view.visitingAfterLayout_ = viewLaidOut;
        visits.push_back(Visit{view.sharedAs<View>(), first, first, nullptr});
    };
    // Subviews after the one just laid out that its layout marked are laid out in this pass, as
    // a walk of the subviews in order would reach them; those before it, and those that joined
    // after the view's own layout, wait for the next pass. Only the innermost visit takes them.
    const auto admitMarked = [&](Visit& visit) {
        View& view = *visit.view;
        const std::uint32_t reached = visit.reached->slotInSuperview_;
        std::size_t kept = 0;
        for (View* marked : view.pendingLayout_) {
            if (marked->slotInSuperview_ <= reached || marked->joinedDuringLayout_) {
                marked->pendingSlot_ = static_cast<std::uint32_t>(kept);
                view.pendingLayout_[kept++] = marked;
                continue;
            }
            marked->layoutMark_ = LayoutMark::queued;
            auto shared = marked->sharedAs<View>();
            const auto at = std::upper_bound(queued.begin() + static_cast<long>(visit.next),
                                             queued.end(), shared, before);
            queued.insert(at, std::move(shared));
        }
        view.pendingLayout_.resize(kept);
    };
    const auto endVisit = [](View& view) {
        view.visitingAfterLayout_ = false;
        for (View* waiting : view.pendingLayout_) {
            waiting->joinedDuringLayout_ = false;
        }
    };

    beginVisit(*this, laidOut);
    while (!visits.empty()) {
        Visit& visit = visits.back();
        View& view = *visit.view;
        if (visit.reached) {
            if (!view.pendingLayout_.empty()) {
                admitMarked(visit);
            }
            visit.reached = nullptr;
        }
        if (visit.next == queued.size()) {
            endVisit(view);
            queued.resize(visit.first);
            visits.pop_back();
            continue;
        }
        View& subview = *queued[visit.next++];
        if (subview.layoutMark_ != LayoutMark::queued || subview.superview_.lock().get() != &view) {
            continue; // left this view since
        }
        subview.layoutMark_ = LayoutMark::none;
        visit.reached = &subview;
        // What `layoutSubtree` does, with the visit of its subviews pushed instead of called.
        const bool subviewLaidOut = subview.needsLayout_;
        if (subviewLaidOut) {
            subview.performLayout();
        }
        if (subview.subtreeNeedsLayout_) {
            subview.subtreeNeedsLayout_ = false;
            beginVisit(subview, subviewLaidOut); // `visit` is not used after this
        }
    }
}

} // namespace sys::ui
