/*
 * Keeps a tree of rectangles and carries each change of place, size, parent, window or traits to
 * whatever depends on it. Geometry lives in the bounds, centre and transform; setters copy it to
 * the layer, if there is one, and tell the layout engine. Tree changes run the hooks in a fixed
 * order around the edit of the subview list, then renew traits and mark the path for layout.
 * Layout requests only set flags and ask the window for a pass, so they wait while the view has no
 * window. Conversions, hit tests, safe areas and traits are worked out by walking the tree.
 */
#include "system/ui/View.hpp"

#include "system/ui/GestureRecognizer.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/LayoutEngine.hpp"
#include "system/ui/LayoutGuide.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/Window.hpp"

#include <algorithm>
#include <cmath>

namespace sys::ui {
namespace {

Point boundsCenter(const Rect& bounds) {
    return {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
}

bool containsPoint(const Rect& rect, Point point) {
    // Standardised first, so a rectangle with a negative size still works. The far edges are left
    // out: x from 0 with width 10 holds 0 but not 10, so two touching views never both claim their
    // shared edge.
    const Rect r = rect.standardized();
    return point.x >= r.origin.x && point.x < r.origin.x + r.size.width && point.y >= r.origin.y &&
           point.y < r.origin.y + r.size.height;
}

// Applies `visit` to the view and every view below it, parents first.
template <class F>
void forEachInTree(View& view, const F& visit) {
    visit(view);
    // A copy, because `visit` runs hooks that may add or remove subviews; it also keeps each view
    // alive until its turn.
    const std::vector<std::shared_ptr<View>> subviews(view.subviews());
    for (const auto& subview : subviews) {
        forEachInTree(*subview, visit);
    }
}

// What a view that does not handle touches does with them: hands them to its superview.
void passToSuperview(const View& view, void (View::*handler)(const TouchSet&, const Event&),
                     const TouchSet& touches, const Event& event) {
    // The handler is virtual, so the superview's own override runs. An override that does not pass
    // the touches on ends the climb, and at the root they are dropped.
    if (auto parent = view.superview()) {
        (parent.get()->*handler)(touches, event);
    }
}

} // namespace

View::View(Rect frame)
    : bounds_{{0, 0}, frame.size}
    , center_{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2} {
    forgetCachedRoots();
}

View::~View() {
    LayoutEngine::viewDestroyed(*this);
    // Its constraints may outlive it: they are no longer installed anywhere, and those installed
    // elsewhere that name it no longer list it.
    for (const auto& constraint : constraints_) {
        // Null entries are the places of removed constraints, which may not have been closed yet.
        if (constraint && constraint->installedOn_ == this) {
            constraint->setInstalledOn(nullptr);
        }
    }
    namingConstraints_.release(this);
}

View::Extras& View::extras() {
    // Made by the first setter that needs it and kept from then on; getters read through
    // shownExtras and make nothing.
    if (!extras_) {
        extras_ = std::make_unique<Extras>();
    }
    return *extras_;
}

const View::Extras& View::defaultExtras() {
    // One constant object for the whole program, so getters can return references into it that
    // stay valid. A view that later makes its own Extras no longer reads from here.
    static const Extras none;
    return none;
}

std::shared_ptr<Layer> View::makeLayer() const {
    return make<Layer>();
}

std::shared_ptr<Layer> View::layer() const {
    if (!layer_) {
        // Stored before placeLayer, which writes through `layer_`. Geometry, hidden flag and alpha
        // may have been set before there was a layer, so they are copied now; later setters keep
        // it up to date.
        layer_ = makeLayer();
        placeLayer();
        layer_->setHidden(hidden_);
        layer_->setOpacity(alpha_);
    }
    return layer_;
}

void View::syncLayerFrame() {
    if (layer_) {
        placeLayer();
    }
}

void View::placeLayer() const {
    // The origin is zero whatever the view's own bounds origin is, so a scrolled view does not
    // pass its offset to the layer here.
    layer_->setBounds(Rect{{0, 0}, bounds_.size});
    layer_->setPosition(center_);
    layer_->setAffineTransform(transform());
}

Rect View::frame() const {
    return shownExtras().transform.frameAround(center_, bounds_.size);
}

void View::setFrame(const Rect& frame) {
    // The engine hears only of real changes; setting the same frame again is not reported.
    if (placeFrame(frame)) {
        LayoutEngine::frameChanged(*this);
    }
}

bool View::placeFrame(const Rect& frame) {
    const Size oldSize = bounds_.size;
    const Point oldCenter = center_;
    bounds_.size = frame.size;
    // A frame at (30, 20) of size 40 by 20 puts the centre at (50, 30).
    center_ = {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    syncLayerFrame();
    // A pure move leaves the subviews alone, since their positions are in this view's coordinates.
    // They are resized before layout is requested and need the old size to work out the change.
    if (oldSize != frame.size) {
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
    return oldSize != frame.size || oldCenter != center_;
}

void View::setBounds(const Rect& bounds) {
    const Rect old = bounds_;
    bounds_ = bounds;
    syncLayerFrame();
    // A change of origin alone, as in scrolling, resizes no subview but still asks for layout
    // below.
    if (old.size != bounds.size) {
        resizeSubviews(old.size);
    }
    if (old != bounds) {
        setNeedsLayout();
        LayoutEngine::frameChanged(*this);
    }
}

void View::resizeSubviews(Size oldSize) {
    const double dw = bounds_.size.width - oldSize.width;
    const double dh = bounds_.size.height - oldSize.height;
    // Shares a change among the flexible parts of one axis.
    auto share = [](double delta, bool nearFlexible, bool sizeFlexible, bool farFlexible,
                    double& origin, double& length) {
        // With 30 points more width and a flexible left margin and width, there are two parts: x
        // moves by 15 and the width grows by 15. With the right margin flexible too, each part is
        // 10, and the right margin's share changes neither number.
        const int parts = int(nearFlexible) + int(sizeFlexible) + int(farFlexible);
        if (parts == 0) {
            return;
        }
        const double part = delta / parts;
        if (nearFlexible) {
            origin += part;
        }
        if (sizeFlexible) {
            length += part;
        }
    };
    for (const auto& subview : subviews_) {
        const unsigned mask = subview->autoresizingMask_;
        // A view that does not translate its mask is placed by constraints, so the mask must not
        // move it as well.
        if (mask == 0 || !subview->translatesMask_) {
            continue;
        }
        Rect f = subview->frame();
        share(dw, mask & flexibleLeftMargin, mask & flexibleWidth, mask & flexibleRightMargin,
              f.origin.x, f.size.width);
        share(dh, mask & flexibleTopMargin, mask & flexibleHeight, mask & flexibleBottomMargin,
              f.origin.y, f.size.height);
        // Goes through setFrame so that the subview resizes its own subviews in turn.
        subview->setFrame(f);
    }
}

Size View::systemLayoutSizeFitting(Size target, float horizontalPriority, float verticalPriority) {
    if (!LayoutEngine::usesConstraints(*this)) {
        return sizeThatFits(target);
    }
    return LayoutEngine::fittingSize(*this, target, horizontalPriority, verticalPriority);
}

void View::setCenter(Point center) {
    // A move changes nothing inside the view, so unlike setBounds this asks for no layout.
    if (center_ == center) {
        return;
    }
    center_ = center;
    syncLayerFrame();
    LayoutEngine::frameChanged(*this);
}

void View::setTransform(const AffineTransform& transform) {
    // Bounds and centre stay as they are; the frame is worked out from the new transform when it
    // is next asked for.
    extras().transform = transform;
    syncLayerFrame();
}

void View::addSubview(const std::shared_ptr<View>& view) {
    insertSubview(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    // Refuses null, the view itself and any view above it: inserting an ancestor would close the
    // tree into a loop of views that own each other.
    if (!view || view.get() == this || isDescendant(view.get())) {
        return;
    }
    // `view` may refer to the very pointer in a subview list that is erased below, so a copy holds
    // the view through the move.
    const std::shared_ptr<View> keep = view;
    if (keep->superview().get() == this) {
        const std::size_t oldIndex = subviews_.indexOf(*keep);
        subviews_.erase(oldIndex);
        // Erasing shifts the later places down by one. Moving b to index 3 in a, b, c, d leaves a,
        // c, d and index 2, which gives a, c, b, d: still just before the view that stood at 3.
        if (oldIndex < index) {
            --index;
        }
        // A move within the same superview only changes the order, so no hooks run and traits,
        // window and constraints stay.
        subviews_.insert(std::min(index, subviews_.size()), keep);
        setNeedsLayout();
        return;
    }
    keep->willMoveToSuperview(this);
    Window* oldWindow = keep->window_;
    // The tree the view leaves, or the view itself as a root, holds cached roots that change.
    keep->rootView()->forgetCachedRoots();
    if (auto old = keep->superview()) {
        // Taken from its superview first, as removing it would.
        keep->leaveConstraintsAbove(*old);
        old->willRemoveSubview(keep.get());
        // The old superview's record holds plain pointers, so the view must be out of it before it
        // belongs elsewhere.
        keep->leavePendingLayout(*old);
        old->subviews_.erase(old->subviews_.indexOf(*keep));
        old->setNeedsLayout();
    }
    // An index past the end means the front.
    subviews_.insert(std::min(index, subviews_.size()), keep);
    keep->superview_ = sharedAs<View>();
    // Moving between superviews of one window runs the superview hooks but not the window hooks.
    if (oldWindow != window_) {
        keep->moveToWindow(oldWindow, window_);
    }
    didAddSubview(keep.get());
    keep->didMoveToSuperview();
    keep->updateTraits();
    // The old marks described a place in the former superview's record. A new view starts out
    // needing layout, and any request made before it had this superview could not reach it, so it
    // is recorded afresh here.
    keep->layoutMark_ = LayoutMark::none;
    keep->joinedDuringLayout_ = false;
    if (keep->needsLayout_ || keep->subtreeNeedsLayout_) {
        enlistForLayout(*keep);
        keep->joinedDuringLayout_ = visitingAfterLayout_;
    }
    setNeedsLayout();
    LayoutEngine::treeChanged(*keep);
}

bool View::isSubview(const View* view) const {
    return view && view->superview_.lock().get() == this;
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling) {
    // With a sibling that is not a subview here, "above" falls back to the front, and
    // insertSubviewBelow to the back.
    insertSubview(view, isSubview(sibling) ? subviews_.indexOf(*sibling) + 1 : subviews_.size());
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
    insertSubview(view, isSubview(sibling) ? subviews_.indexOf(*sibling) : 0);
}

void View::bringSubviewToFront(const View* view) {
    if (isSubview(view)) {
        // Erased in a statement of its own, because the insert position must be the size after the
        // erase. No hooks run and no layout is requested.
        auto moved = subviews_.erase(subviews_.indexOf(*view));
        subviews_.insert(subviews_.size(), std::move(moved));
    }
}

void View::sendSubviewToBack(const View* view) {
    if (isSubview(view)) {
        subviews_.insert(0, subviews_.erase(subviews_.indexOf(*view)));
    }
}

void View::removeFromSuperview() {
    auto parent = superview();
    if (!parent) {
        return;
    }
    // The superview's list may hold the last owner, so this keeps the view alive until the hooks
    // below have run.
    const std::shared_ptr<View> keep = sharedAs<View>();
    leaveConstraintsAbove(*parent);
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    // Looked up while the view is still attached; once `superview_` is reset the lookup would end
    // at this view instead.
    View* oldRoot = rootView();
    leavePendingLayout(*parent);
    parent->subviews_.erase(parent->subviews_.indexOf(*this));
    superview_.reset();
    oldRoot->forgetCachedRoots();
    if (window_) {
        moveToWindow(window_, nullptr);
    }
    didMoveToSuperview();
    // Without a superview the traits come from the screen, so a style inherited from above is lost
    // here.
    updateTraits();
    parent->setNeedsLayout();
}

std::shared_ptr<Window> View::window() const {
    return window_ ? std::static_pointer_cast<Window>(window_->shared_from_this()) : nullptr;
}

void View::moveToWindow(Window* oldWindow, Window* newWindow) {
    (void)oldWindow;
    // Three separate walks: all views are told before any window pointer changes, and the "did"
    // hooks start only when the whole subtree has the new one. A hook can therefore rely on the
    // views around it agreeing.
    forEachInTree(*this, [newWindow](View& view) {
        view.willMoveToWindow(newWindow);
        if (auto controller = view.owningViewController()) {
            controller->viewWillMoveToWindow(newWindow);
        }
    });
    forEachInTree(*this, [newWindow](View& view) { view.window_ = newWindow; });
    forEachInTree(*this, [](View& view) {
        view.didMoveToWindow();
        if (auto controller = view.owningViewController()) {
            controller->viewDidMoveToWindow();
        }
    });
    // A request made outside a window set the flag but scheduled nothing, so the pass is asked for
    // now.
    if (newWindow && needsLayout_) {
        scheduleLayoutPass();
    }
}

void View::setHidden(bool hidden) {
    hidden_ = hidden;
    // No layer is made just to hide the view; layer() copies the flag when it makes one. Alpha
    // works the same way.
    if (layer_) {
        layer_->setHidden(hidden);
    }
}

void View::setAlpha(double alpha) {
    alpha_ = alpha;
    if (layer_) {
        layer_->setOpacity(alpha);
    }
}

void View::setBackgroundColor(std::optional<Color> color) {
    // The colour is kept only in the layer, so setting or reading it makes the layer.
    layer()->setBackgroundColor(color);
}

Color View::tintColor() const {
    for (const View* view = this; view; view = view->superview_.lock().get()) {
        if (const auto& color = view->shownExtras().tintColor) {
            return *color;
        }
    }
    return Color::sRGB(0, 122.0 / 255, 1, 1);
}

void View::setTintColor(std::optional<Color> color) {
    extras().tintColor = color;
}

std::shared_ptr<View> View::viewWithTag(long tag) {
    // This view is tested first, then each subview's whole subtree, from back to front. Tags start
    // at 0, so searching for 0 finds the first view without a tag.
    if (this->tag() == tag) {
        return sharedAs<View>();
    }
    for (const auto& subview : subviews_) {
        if (auto found = subview->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

Point View::convert(Point point, const View* to) const {
    // Up to the root's coordinates, then down into `to`'s.
    Point p = point;
    // The root's own centre and transform are not applied. For a 100 by 100 view centred at (70,
    // 60) without a transform, (10, 10) is (-40, -40) from the middle of the bounds and becomes
    // (30, 20) in the superview.
    for (const View* view = this; view->superview_.lock(); view = view->superview_.lock().get()) {
        const Point b = boundsCenter(view->bounds_);
        const Point t = view->transform().apply(Point{p.x - b.x, p.y - b.y});
        p = {t.x + view->center_.x, t.y + view->center_.y};
    }
    if (!to) {
        return p;
    }
    std::vector<const View*> chain;
    for (const View* view = to; view->superview_.lock(); view = view->superview_.lock().get()) {
        chain.push_back(view);
    }
    // The chain was gathered from `to` upwards, so it is walked backwards, undoing each step with
    // the inverse transform. For views in separate trees the two roots' coordinates are taken to
    // be the same.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const View* view = *it;
        const Point local{p.x - view->center_.x, p.y - view->center_.y};
        const Point t = view->transform().inverted().apply(local);
        const Point b = boundsCenter(view->bounds_);
        p = {t.x + b.x, t.y + b.y};
    }
    return p;
}

Point View::convertFrom(Point point, const View* from) const {
    // Null stands for the root of this view's own tree, just as a null `to` does in convert.
    if (!from) {
        // From the root's coordinates.
        std::vector<const View*> chain;
        for (const View* view = this; view->superview_.lock();
             view = view->superview_.lock().get()) {
            chain.push_back(view);
        }
        Point p = point;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const View* view = *it;
            const Point local{p.x - view->center_.x, p.y - view->center_.y};
            const Point t = view->transform().inverted().apply(local);
            const Point b = boundsCenter(view->bounds_);
            p = {t.x + b.x, t.y + b.y};
        }
        return p;
    }
    return from->convert(point, this);
}

Rect View::convert(const Rect& rect, const View* to) const {
    const Rect r = rect.standardized();
    // A rotated rectangle no longer lies along the axes, so all four corners are converted and the
    // box around them is returned. A 40 by 20 rectangle turned by 90 degrees gives 20 by 40.
    const Point corners[] = {
        convert(r.origin, to),
        convert(Point{r.origin.x + r.size.width, r.origin.y}, to),
        convert(Point{r.origin.x, r.origin.y + r.size.height}, to),
        convert(Point{r.origin.x + r.size.width, r.origin.y + r.size.height}, to),
    };
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect{{minX, minY}, {maxX - minX, maxY - minY}};
}

Rect View::convertFrom(const Rect& rect, const View* from) const {
    if (from) {
        return from->convert(rect, this);
    }
    const Rect r = rect.standardized();
    const Point a = convertFrom(r.origin, nullptr);
    const Point b =
        convertFrom(Point{r.origin.x + r.size.width, r.origin.y + r.size.height}, nullptr);
    return Rect{{std::min(a.x, b.x), std::min(a.y, b.y)},
                {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

std::shared_ptr<View> View::hitTest(Point point, const Event* event) {
    // Failing one of these rules out the whole subtree, so a subview that sticks out of this
    // view's bounds is not hit there.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01 || !pointInside(point, event)) {
        return nullptr;
    }
    // The last subview is the one in front, so the walk goes backwards and the first hit wins.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const std::shared_ptr<View> subview = *it;
        if (auto hit = subview->hitTest(convert(point, subview.get()), event)) {
            return hit;
        }
    }
    return sharedAs<View>();
}

bool View::pointInside(Point point, const Event*) const {
    return containsPoint(bounds_, point);
}

void View::setNeedsLayout() {
    // The flag marks this view, and the marks on the views above let a pass find it without
    // visiting the rest of the tree.
    needsLayout_ = true;
    markAncestorsForLayout();
    scheduleLayoutPass();
}

void View::scheduleLayoutPass() {
    if (window_) {
        window_->scheduleLayoutPass();
    }
}

void View::layoutIfNeeded() {
    LayoutEngine::prepareLayout(*this);
    layoutSubtree();
}

void View::performLayout() {
    // Cleared before the layout runs, so that a setNeedsLayout made during it is kept for another
    // pass.
    needsLayout_ = false;
    auto controller = owningViewController();
    if (controller) {
        controller->viewWillLayoutSubviews();
    }
    layoutSubviews();
    if (controller) {
        controller->viewDidLayoutSubviews();
    }
}

void View::layoutSubviews() {
    LayoutEngine::applyToSubviews(*this);
}

Size View::sizeThatFits(Size) const {
    return bounds_.size;
}

void View::sizeToFit() {
    // The frame's origin is passed back unchanged. The default sizeThatFits answers the current
    // size, so only views that override it change here.
    const Size size = sizeThatFits(bounds_.size);
    Rect f = frame();
    f.size = size;
    setFrame(f);
}

void View::invalidateIntrinsicContentSize() {
    LayoutEngine::intrinsicSizeChanged(*this);
    // The superview places this view, so it is the one to lay out again when the wanted size
    // changes.
    if (auto parent = superview()) {
        parent->setNeedsLayout();
    }
}

EdgeInsets View::safeAreaInsets() const {
    EdgeInsets insets;
    if (auto* asWindow = dynamic_cast<const Window*>(this)) {
        insets = asWindow->windowSafeAreaInsets();
    } else if (auto parent = superview()) {
        // Each step asks the superview, so the walk climbs to a window or a root. In a superview
        // 800 high with a bottom inset of 34 the safe area ends at 766: a subview from 700 to 800
        // gets 34, one that ends at 750 gets 0.
        const EdgeInsets p = parent->safeAreaInsets();
        const Rect pb = parent->bounds();
        const double safeMinX = pb.origin.x + p.left;
        const double safeMinY = pb.origin.y + p.top;
        const double safeMaxX = pb.origin.x + pb.size.width - p.right;
        const double safeMaxY = pb.origin.y + pb.size.height - p.bottom;
        const Rect mine = frame();
        insets.top = std::max(0.0, safeMinY - mine.origin.y);
        insets.left = std::max(0.0, safeMinX - mine.origin.x);
        insets.bottom = std::max(0.0, mine.origin.y + mine.size.height - safeMaxY);
        insets.right = std::max(0.0, mine.origin.x + mine.size.width - safeMaxX);
    }
    if (auto controller = owningViewController()) {
        // Added on top of the overlap, also where the overlap itself is 0.
        const EdgeInsets extra = controller->totalAdditionalSafeAreaInsets();
        insets.top += extra.top;
        insets.left += extra.left;
        insets.bottom += extra.bottom;
        insets.right += extra.right;
    }
    return insets;
}

void View::setLayoutMargins(EdgeInsets margins) {
    extras().layoutMargins = margins;
    setNeedsLayout();
}

EdgeInsets View::effectiveLayoutMargins() const {
    EdgeInsets margins = layoutMargins();
    // The two are added, not compared: a margin of 8 with a safe top of 20 gives 28.
    if (insetsLayoutMarginsFromSafeArea()) {
        const EdgeInsets safe = safeAreaInsets();
        margins.top += safe.top;
        margins.left += safe.left;
        margins.bottom += safe.bottom;
        margins.right += safe.right;
    }
    return margins;
}

Rect View::readableContentFrame() const {
    constexpr double readableWidth = 672;
    const EdgeInsets m = effectiveLayoutMargins();
    // Margins larger than the bounds give an empty area, not a negative size.
    Rect area{{bounds_.origin.x + m.left, bounds_.origin.y + m.top},
              {std::max(0.0, bounds_.size.width - m.left - m.right),
               std::max(0.0, bounds_.size.height - m.top - m.bottom)}};
    // A view 1000 wide with side margins of 8 leaves 984. The surplus of 312 is split, so the area
    // starts at 8 + 156 = 164 and is 672 wide.
    if (area.size.width > readableWidth) {
        area.origin.x += (area.size.width - readableWidth) / 2;
        area.size.width = readableWidth;
    }
    return area;
}

TraitCollection View::computeTraits() const {
    TraitCollection traits =
        superview() ? superview()->traitCollection() : Screen::main().traitCollection();
    // Applied in order of strength: the inherited style first, then the controller's, then the
    // view's own, which wins. A style left unspecified changes nothing.
    if (auto controller = owningViewController();
        controller && controller->overrideUserInterfaceStyle() != UserInterfaceStyle::unspecified) {
        traits.userInterfaceStyle = controller->overrideUserInterfaceStyle();
    }
    if (overrideStyle_ != UserInterfaceStyle::unspecified) {
        traits.userInterfaceStyle = overrideStyle_;
    }
    return traits;
}

TraitCollection View::traitCollection() const {
    const TraitCollection screen = Screen::main().traitCollection();
    // The screen's traits are compared on each call, so a change there is noticed without any view
    // being told.
    if (!hasCachedTraits_ || cachedScreenTraits_ != screen) {
        cachedTraits_ = computeTraits();
        cachedScreenTraits_ = screen;
        hasCachedTraits_ = true;
    }
    return cachedTraits_;
}

void View::setOverrideUserInterfaceStyle(UserInterfaceStyle style) {
    overrideStyle_ = style;
    updateTraits();
}

void View::traitCollectionDidChange(const std::optional<TraitCollection>&) {}

void View::updateTraits() {
    // The cache must be dropped first, or traitCollection would answer the old traits and the
    // change would go unnoticed.
    hasCachedTraits_ = false;
    const TraitCollection now = traitCollection();
    if (hasReportedTraits_ && reportedTraits_ == now) {
        // The views below derive theirs from these, which did not change.
        return;
    }
    const std::optional<TraitCollection> previous =
        hasReportedTraits_ ? std::optional(reportedTraits_) : std::nullopt;
    // Stored before the hooks run, so a hook that leads back here with unchanged traits returns
    // early instead of reporting again. On the first report `previous` is empty.
    reportedTraits_ = now;
    hasReportedTraits_ = true;
    traitCollectionDidChange(previous);
    if (auto controller = owningViewController()) {
        controller->traitCollectionDidChange(previous);
    }
    // A copy, since the hooks called on the way down may change the list.
    const std::vector<std::shared_ptr<View>> subviews(subviews_);
    for (const auto& subview : subviews) {
        subview->updateTraits();
    }
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) {
        return;
    }
    // A recogniser belongs to one view at a time, so it leaves the former one first. Adding it
    // twice to the same view keeps a single entry.
    if (auto old = recognizer->view(); old && old.get() != this) {
        old->removeGestureRecognizer(recognizer.get());
    }
    auto& recognizers = extras().gestureRecognizers;
    if (std::find(recognizers.begin(), recognizers.end(), recognizer) == recognizers.end()) {
        recognizers.push_back(recognizer);
    }
    recognizer->setView(sharedAs<View>());
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    // Without Extras there is nothing to remove, and calling extras() would make one for no use.
    if (!extras_) {
        return;
    }
    std::erase_if(extras_->gestureRecognizers, [recognizer](const auto& r) {
        if (r.get() == recognizer) {
            r->setView(nullptr);
            return true;
        }
        return false;
    });
}

bool View::gestureRecognizerShouldBegin(const GestureRecognizer&) const {
    return true;
}

void View::touchesBegan(const TouchSet& touches, const Event& event) {
    passToSuperview(*this, &View::touchesBegan, touches, event);
}

void View::touchesMoved(const TouchSet& touches, const Event& event) {
    passToSuperview(*this, &View::touchesMoved, touches, event);
}

void View::touchesEnded(const TouchSet& touches, const Event& event) {
    passToSuperview(*this, &View::touchesEnded, touches, event);
}

void View::touchesCancelled(const TouchSet& touches, const Event& event) {
    passToSuperview(*this, &View::touchesCancelled, touches, event);
}

// On insertion the order is willMoveToSuperview, the old superview's willRemoveSubview, the window
// hooks, didAddSubview, then didMoveToSuperview. removeFromSuperview calls willRemoveSubview
// before willMoveToSuperview.
void View::willMoveToSuperview(View*) {}
void View::didMoveToSuperview() {}
void View::willMoveToWindow(Window*) {}
void View::didMoveToWindow() {}
void View::didAddSubview(View*) {}
void View::willRemoveSubview(View*) {}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    // Stored before the engine is told, so the engine finds the new value if it reads the flag.
    translatesMask_ = translates;
    LayoutEngine::translatesMaskChanged(*this);
}

void View::setContentHuggingPriority(float priority, int axis) {
    // `axis` is an index into a two-element array and must be 0 for width or 1 for height.
    hugging_[axis] = priority;
    LayoutEngine::intrinsicSizeChanged(*this);
}

void View::setContentCompressionResistancePriority(float priority, int axis) {
    compression_[axis] = priority;
    LayoutEngine::intrinsicSizeChanged(*this);
}

std::shared_ptr<LayoutGuide> View::safeAreaLayoutGuide() {
    // A reference into the Extras, which stay where they are once made, so it remains valid while
    // addLayoutGuide adds to the guide list beside it. Later calls return the same guide, so
    // constraints made at different times share it.
    auto& guide = extras().safeAreaGuide;
    if (!guide) {
        guide = make<LayoutGuide>(LayoutGuide::Kind::safeArea);
        addLayoutGuide(guide);
    }
    return guide;
}

std::shared_ptr<LayoutGuide> View::layoutMarginsGuide() {
    auto& guide = extras().marginsGuide;
    if (!guide) {
        guide = make<LayoutGuide>(LayoutGuide::Kind::margins);
        addLayoutGuide(guide);
    }
    return guide;
}

void View::addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    // The guide must not be null. The view shares ownership of it from here on.
    extras().guides.push_back(guide);
    guide->setOwningView(sharedAs<View>());
}

} // namespace sys::ui
