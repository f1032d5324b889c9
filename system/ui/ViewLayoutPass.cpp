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

void View::renumberSubviews(std::size_t first) {
    for (std::size_t i = first; i < subviews_.size(); ++i) {
        subviews_[i]->indexInSuperview_ = static_cast<std::uint32_t>(i);
    }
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
        return a->indexInSuperview_ < b->indexInSuperview_;
    };
    // The visit holds the subviews it is to reach, as a subview's layout may remove its siblings.
    std::vector<std::shared_ptr<View>> queue;
    queue.reserve(pendingLayout_.size());
    if (pendingLayout_.size() * 8 >= subviews_.size()) {
        // Many of them: one walk of the subviews in order finds them sooner than a sort.
        for (const auto& subview : subviews_) {
            if (subview->layoutMark_ == LayoutMark::pending) {
                subview->layoutMark_ = LayoutMark::queued;
                queue.push_back(subview);
            }
        }
    } else {
        for (View* subview : pendingLayout_) {
            subview->layoutMark_ = LayoutMark::queued;
            queue.push_back(subview->sharedAs<View>());
        }
        std::sort(queue.begin(), queue.end(), before);
    }
    pendingLayout_.clear();
    visitingAfterLayout_ = laidOut;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        View& subview = *queue[next];
        if (subview.layoutMark_ != LayoutMark::queued || subview.superview_.lock().get() != this) {
            continue; // left this view since
        }
        subview.layoutMark_ = LayoutMark::none;
        subview.layoutSubtree();
        if (pendingLayout_.empty()) {
            continue;
        }
        // Subviews after this one marked by its layout are laid out in this pass, as a walk of
        // the subviews in order would reach them; those before it, and those that joined after
        // this view's own layout, wait for the next pass.
        const std::uint32_t reached = subview.indexInSuperview_;
        std::size_t kept = 0;
        for (View* marked : pendingLayout_) {
            if (marked->indexInSuperview_ <= reached || marked->joinedDuringLayout_) {
                marked->pendingSlot_ = static_cast<std::uint32_t>(kept);
                pendingLayout_[kept++] = marked;
                continue;
            }
            marked->layoutMark_ = LayoutMark::queued;
            auto shared = marked->sharedAs<View>();
            const auto at = std::upper_bound(queue.begin() + static_cast<long>(next) + 1,
                                             queue.end(), shared, before);
            queue.insert(at, std::move(shared));
        }
        pendingLayout_.resize(kept);
    }
    visitingAfterLayout_ = false;
    for (View* waiting : pendingLayout_) {
        waiting->joinedDuringLayout_ = false;
    }
}

} // namespace sys::ui
