// Lookups along a view's superview chain that must not cost a walk up to the root each time:
// the root (cached per view), the nearest common ancestor and ancestry.
#include "system/ui/View.hpp"

#include <atomic>

namespace sys::ui {
namespace {

std::atomic<std::uint64_t> lastStamp{0};

std::uint64_t nextStamp() {
    return ++lastStamp;
}

} // namespace

View* View::cachedRoot() const {
    auto root = cachedRoot_.lock();
    if (root && root->superview_.expired() && root->rootStamp_ == cachedRootStamp_) {
        return root.get();
    }
    return nullptr;
}

View* View::rootView() const {
    if (View* known = cachedRoot()) {
        return known; // most lookups: nothing to record
    }
    // Up to the first view that knows its root, then that root is recorded on the way.
    const View* view = this;
    View* root = nullptr;
    while (!(root = view->cachedRoot())) {
        auto parent = view->superview_.lock();
        if (!parent) {
            root = const_cast<View*>(view);
            break;
        }
        view = parent.get();
    }
    const std::weak_ptr<View> weakRoot =
        std::static_pointer_cast<View>(root->weak_from_this().lock());
    for (const View* v = this;; v = v->superview_.lock().get()) {
        v->cachedRoot_ = weakRoot;
        v->cachedRootStamp_ = root->rootStamp_;
        if (v == view) {
            break;
        }
    }
    return root;
}

void View::forgetCachedRoots() {
    // Every view of this root's tree cached this root with its current stamp.
    rootStamp_ = nextStamp();
}

std::uint64_t View::reserveWalkMarks(std::size_t count) {
    return lastStamp.fetch_add(count) + 1;
}

View* View::nearestCommonAncestor(View* first, View* second) {
    // Both walk up one step at a time, each marking what it passed; the first view one of them
    // reaches that the other passed is the nearest one above both.
    const std::uint64_t firstMark = nextStamp();
    const std::uint64_t secondMark = nextStamp();
    View* a = first;
    View* b = second;
    while (a || b) {
        if (a) {
            if (a->walkMark_ == secondMark) {
                return a;
            }
            a->walkMark_ = firstMark;
            a = a->superview_.lock().get();
        }
        if (b) {
            if (b->walkMark_ == firstMark) {
                return b;
            }
            b->walkMark_ = secondMark;
            b = b->superview_.lock().get();
        }
    }
    return nullptr;
}

bool View::isDescendant(const View* ancestor) const {
    if (ancestor == this) {
        return true;
    }
    if (!ancestor || ancestor->subviews_.empty() || rootView() != ancestor->rootView()) {
        return false;
    }
    for (const View* view = this; view; view = view->superview_.lock().get()) {
        if (view == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace sys::ui
