/*
 * Scrolls by moving the origin of the bounds. Drags, programmatic offsets and requests to reveal a
 * rectangle all end in the one-argument setContentOffset, which runs the subclass hook and then
 * the delegate. handlePan measures a drag from the offset it began at and, on release, picks a
 * resting offset that the delegate may change. The limits are worked out on each call from the
 * content size, bounds and adjusted insets. Nothing moves frame by frame: the offset jumps to its
 * target, and the end of the motion is reported later through the main loop.
 */
#include "system/ui/ScrollView.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/ui/RefreshControl.hpp"

#include <algorithm>
#include <cmath>

namespace sys::ui {

void ScrollView::didInit() {
    View::didInit();
    setClipsToBounds(true);
    // The view owns the recogniser and the recogniser is given this closure, so a strong capture
    // could keep the view alive for good.
    std::weak_ptr<ScrollView> weak = weakAs<ScrollView>();
    pan_ = make<PanGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) {
            self->handlePan(static_cast<PanGestureRecognizer&>(recognizer));
        }
    });
    pan_->setCancelsTouchesInView(true);
    addGestureRecognizer(pan_);
}

void ScrollView::setContentSize(Size size) {
    contentSize_ = size;
    setNeedsLayout();
}

void ScrollView::setRefreshControl(std::shared_ptr<RefreshControl> control) {
    if (refreshControl_) {
        refreshControl_->removeFromSuperview();
    }
    refreshControl_ = std::move(control);
    if (refreshControl_) {
        // The control fills the strip just above the content, ending at y = 0, so it comes into
        // view as the offset goes below zero.
        refreshControl_->setFrame({{0, -RefreshControl::pullDistance},
                                   {bounds().size.width, RefreshControl::pullDistance}});
        refreshControl_->setAutoresizingMask(flexibleWidth);
        insertSubview(refreshControl_, 0);
    }
}

void ScrollView::setContentOffset(Point offset) {
    Rect b = bounds();
    // Setting the offset it already has calls neither the hook nor the delegate, so a delegate
    // that sets the same offset again from its callback does not recurse.
    if (b.origin == offset) {
        return;
    }
    b.origin = offset;
    setBounds(b);
    contentOffsetDidChange();
    if (delegate_) {
        delegate_->scrollViewDidScroll(*this);
    }
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    setContentOffset(offset);
    if (animated && delegate_) {
        std::weak_ptr<ScrollView> weak = weakAs<ScrollView>();
        sys::mainLoop().post([weak] {
            if (auto self = weak.lock(); self && self->delegate_) {
                self->delegate_->scrollViewDidEndScrollingAnimation(*self);
            }
        });
    }
}

EdgeInsets ScrollView::adjustedContentInset() const {
    EdgeInsets insets = contentInset_;
    if (adjustment_ == ContentInsetAdjustmentBehavior::never) {
        return insets;
    }
    const EdgeInsets safe = safeAreaInsets();
    // Automatic adds the top and bottom safe area whatever the content's height, but left and
    // right only when the content is wider than the view. With content 300 wide in a view 320
    // wide, a safe area of 20 at the top and 10 at the left adds only the 20.
    const bool vertical = adjustment_ != ContentInsetAdjustmentBehavior::scrollableAxes ||
                          contentSize_.height > bounds().size.height;
    const bool horizontal = adjustment_ == ContentInsetAdjustmentBehavior::always ||
                            contentSize_.width > bounds().size.width;
    if (vertical) {
        insets.top += safe.top;
        insets.bottom += safe.bottom;
    }
    if (horizontal) {
        insets.left += safe.left;
        insets.right += safe.right;
    }
    return insets;
}

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

Point ScrollView::minimumContentOffset() const {
    const EdgeInsets insets = adjustedContentInset();
    return {-insets.left, -insets.top};
}

Point ScrollView::maximumContentOffset() const {
    const EdgeInsets insets = adjustedContentInset();
    const Point minimum = minimumContentOffset();
    // Content shorter than the view would put the maximum below the minimum, which std::clamp does
    // not allow. With a height of 100 in a view of 400 and a top inset of 20, the minimum is -20
    // and 100 - 400 = -300 is raised to -20.
    return {std::max(minimum.x, contentSize_.width + insets.right - bounds().size.width),
            std::max(minimum.y, contentSize_.height + insets.bottom - bounds().size.height)};
}

Point ScrollView::clamped(Point offset) const {
    const Point minimum = minimumContentOffset();
    const Point maximum = maximumContentOffset();
    return {std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y)};
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    // Moves each axis only as far as needed. At offset 0 in a view 400 high, a rectangle from 450
    // to 500 gives 500 - 400 = 100.
    Point offset = contentOffset();
    const Size size = bounds().size;
    if (rect.origin.x < offset.x) {
        offset.x = rect.origin.x;
    } else if (rect.origin.x + rect.size.width > offset.x + size.width) {
        offset.x = rect.origin.x + rect.size.width - size.width;
    }
    if (rect.origin.y < offset.y) {
        offset.y = rect.origin.y;
    } else if (rect.origin.y + rect.size.height > offset.y + size.height) {
        offset.y = rect.origin.y + rect.size.height - size.height;
    }
    setContentOffset(clamped(offset), animated);
}

bool ScrollView::movesHorizontally() const {
    return contentSize_.width > bounds().size.width || pagingEnabled_;
}

bool ScrollView::movesVertically() const {
    // A refresh control lets the view be pulled down also when its content fits.
    return contentSize_.height > bounds().size.height || refreshControl_;
}

bool ScrollView::gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const {
    if (&recognizer != pan_.get()) {
        return View::gestureRecognizerShouldBegin(recognizer);
    }
    const Point moved = pan_->translation(this);
    return std::abs(moved.x) > std::abs(moved.y) ? movesHorizontally() : movesVertically();
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    switch (pan.state()) {
    case GestureRecognizerState::began:
        dragging_ = true;
        dragStart_ = contentOffset();
        if (delegate_) {
            delegate_->scrollViewWillBeginDragging(*this);
        }
        [[fallthrough]];
    case GestureRecognizerState::changed: {
        const Point moved = pan.translation(this);
        const bool horizontal = movesHorizontally();
        const bool vertical = movesVertically();
        // The content follows the finger, so the offset falls as the translation grows: from 100,
        // a move of 30 gives 70. An axis that cannot move keeps its starting offset.
        Point offset{horizontal ? dragStart_.x - moved.x : dragStart_.x,
                     vertical ? dragStart_.y - moved.y : dragStart_.y};
        setContentOffset(bounces_ ? offset : clamped(offset));
        break;
    }
    case GestureRecognizerState::ended:
    case GestureRecognizerState::cancelled: {
        dragging_ = false;
        // This has to come before the offset is brought back to its limits below, because only the
        // offset left by the drag shows how far it was pulled.
        if (refreshControl_ &&
            contentOffset().y <= minimumContentOffset().y - RefreshControl::pullDistance) {
            refreshControl_->pulled();
        }
        const Point velocity = pan.velocity(this);
        Point target = clamped(contentOffset());
        if (pagingEnabled_) {
            const Size page = bounds().size;
            auto snap = [](double offset, double start, double pageLength, double speed) {
                if (pageLength <= 0) {
                    return offset;
                }
                // With pages of 320 and a drag from 320, letting go slowly at 400 rounds 1.25 to
                // page 1 and returns to 320. At a speed of -0.5 the same release goes to page 2,
                // at 640, since a finger moving backwards raises the offset.
                const double startPage = std::round(start / pageLength);
                double pageIndex = std::round(offset / pageLength);
                // A flick moves one page in its direction.
                if (speed < -0.1 && pageIndex <= startPage) {
                    pageIndex = startPage + 1;
                } else if (speed > 0.1 && pageIndex >= startPage) {
                    pageIndex = startPage - 1;
                }
                // However long the drag, it ends at most one page from where it began.
                pageIndex = std::clamp(pageIndex, startPage - 1, startPage + 1);
                return pageIndex * pageLength;
            };
            target = clamped(Point{snap(contentOffset().x, dragStart_.x, page.width, velocity.x),
                                   snap(contentOffset().y, dragStart_.y, page.height, velocity.y)});
        }
        Point negated{-velocity.x, -velocity.y};
        if (delegate_) {
            delegate_->scrollViewWillEndDragging(*this, negated, target);
        }
        // Compared only now because the delegate may have changed the target. If it equals the
        // current offset, no deceleration is announced and scrollViewDidEndDecelerating is not
        // called.
        const bool decelerate = target != contentOffset();
        if (delegate_) {
            delegate_->scrollViewDidEndDragging(*this, decelerate);
        }
        if (decelerate) {
            // Set before the offset moves, so that scroll callbacks already see the view as
            // decelerating.
            decelerating_ = true;
            setContentOffset(target);
            std::weak_ptr<ScrollView> weak = weakAs<ScrollView>();
            sys::mainLoop().post([weak] {
                if (auto self = weak.lock()) {
                    self->decelerating_ = false;
                    if (self->delegate_) {
                        self->delegate_->scrollViewDidEndDecelerating(*self);
                    }
                }
            });
        }
        break;
    }
    default:
        break;
    }
}

} // namespace sys::ui
