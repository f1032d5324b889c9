// Stands for the platform's view: a rectangle in a tree of views with its layer, geometry,
// hit testing, layout passes, sizing, safe area and margins, traits and gesture recognisers.
#pragma once

#include "system/ui/Layer.hpp"
#include "system/ui/LayoutAnchor.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/Object.hpp"
#include "system/ui/SubviewList.hpp"
#include "system/ui/Touch.hpp"
#include "system/ui/TraitCollection.hpp"
#include "system/ui/geometry/AffineTransform.hpp"
#include "system/ui/geometry/Color.hpp"
#include "system/ui/geometry/EdgeInsets.hpp"
#include "system/ui/geometry/Point.hpp"
#include "system/ui/geometry/Rect.hpp"
#include "system/ui/geometry/Size.hpp"
#include "system/ui/layout/HandleIndex.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sys::ui {

class DrawingContext;
class GestureRecognizer;
class LayoutGuide;
class ViewController;
class Window;

// The value of a missing intrinsic measure.
inline constexpr double noIntrinsicMetric = -1;

enum class ContentMode {
    scaleToFill,
    scaleAspectFit,
    scaleAspectFill,
    redraw,
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
};

// How a view's frame follows its superview's size; also how its frame becomes constraints.
enum AutoresizingMask : unsigned {
    flexibleLeftMargin = 1 << 0,
    flexibleWidth = 1 << 1,
    flexibleRightMargin = 1 << 2,
    flexibleTopMargin = 1 << 3,
    flexibleHeight = 1 << 4,
    flexibleBottomMargin = 1 << 5,
};

class View : public Object {
public:
    explicit View(Rect frame = {});
    ~View() override;

    // Geometry: the frame is derived from the bounds, the centre and the transform.
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    AffineTransform transform() const { return shownExtras().transform; }
    void setTransform(const AffineTransform& transform);

    // The tree, subviews in back-to-front order. Adding or removing a subview at either end, and
    // finding where a subview is, cost the same however many subviews there are.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const SubviewList& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void removeFromSuperview();
    bool isDescendant(const View* ancestor) const;
    // The topmost view of the tree. Each view keeps the answer until a view above it moves, so
    // a lookup does not walk up to the root every time.
    View* rootView() const;
    // The nearest view that holds both (a view holds itself), or null for separate trees. The
    // cost is the steps up to that view from the farther of the two, not up to the root.
    static View* nearestCommonAncestor(View* first, View* second);
    // The window the view is in, or null.
    std::shared_ptr<Window> window() const;

    // Appearance.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    std::optional<Color> backgroundColor() const { return layer()->backgroundColor(); }
    virtual void setBackgroundColor(std::optional<Color> color);
    // The tint colour: the view's own, else its superview's, else the system blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    bool clipsToBounds() const { return layer()->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer()->setMasksToBounds(clips); }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    long tag() const { return shownExtras().tag; }
    void setTag(long tag) { extras().tag = tag; }
    std::shared_ptr<View> viewWithTag(long tag);
    const std::string& accessibilityIdentifier() const {
        return shownExtras().accessibilityIdentifier;
    }
    void setAccessibilityIdentifier(std::string identifier) {
        extras().accessibilityIdentifier = std::move(identifier);
    }
    const std::string& accessibilityLabel() const { return shownExtras().accessibilityLabel; }
    void setAccessibilityLabel(std::string label) {
        extras().accessibilityLabel = std::move(label);
    }

    // The layer, made on first use by `makeLayer`, which a view class overrides to choose its
    // layer class.
    std::shared_ptr<Layer> layer() const;

    // Coordinates.
    Point convert(Point point, const View* to) const;
    Point convertFrom(Point point, const View* from) const;
    Rect convert(const Rect& rect, const View* to) const;
    Rect convertFrom(const Rect& rect, const View* from) const;

    // Hit testing: the deepest visible, interactive view under the point (in this view's
    // coordinates) whose `pointInside` accepts it; subviews in front first.
    virtual std::shared_ptr<View> hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const;

    // Layout.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view when it needs it, then its subviews, depth first.
    void layoutIfNeeded();
    virtual void layoutSubviews();
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    virtual Size intrinsicContentSize() const { return {noIntrinsicMetric, noIntrinsicMetric}; }
    void invalidateIntrinsicContentSize();
    // What a view class of its own draws, in its bounds' coordinates, over its layer's body and
    // under its subviews; nothing here.
    virtual void draw(DrawingContext& /*context*/) const {}

    // Safe area and margins.
    EdgeInsets safeAreaInsets() const;
    EdgeInsets layoutMargins() const { return shownExtras().layoutMargins; }
    void setLayoutMargins(EdgeInsets margins);
    bool insetsLayoutMarginsFromSafeArea() const {
        return shownExtras().insetsLayoutMarginsFromSafeArea;
    }
    void setInsetsLayoutMarginsFromSafeArea(bool insets) {
        extras().insetsLayoutMarginsFromSafeArea = insets;
    }
    // The margins measured from the bounds (the safe area added when the view insets from it).
    EdgeInsets effectiveLayoutMargins() const;
    // The area a column of text reads well in: the margins' area, at most 672 points wide and
    // centred.
    Rect readableContentFrame() const;

    // Traits: the screen's, changed by the overrides of the view's ancestors, its controller's
    // and its own.
    TraitCollection traitCollection() const;
    UserInterfaceStyle overrideUserInterfaceStyle() const { return overrideStyle_; }
    void setOverrideUserInterfaceStyle(UserInterfaceStyle style);
    // Called when the traits the view is shown with changed, with the ones before.
    virtual void traitCollectionDidChange(const std::optional<TraitCollection>& previous);
    // Recomputes the traits of this view and those below it, telling each whose traits changed.
    void updateTraits();

    // Gesture recognisers.
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return shownExtras().gestureRecognizers;
    }
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    // Whether a recogniser that wants to begin with touches in this view may: true here;
    // controls refuse single taps of recognisers on other views.
    virtual bool gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const;

    // Touches: by default passed on to the superview.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    // Hooks of the tree.
    virtual void willMoveToSuperview(View* newSuperview);
    virtual void didMoveToSuperview();
    virtual void willMoveToWindow(Window* newWindow);
    virtual void didMoveToWindow();
    virtual void didAddSubview(View* subview);
    virtual void willRemoveSubview(View* subview);

    // Auto layout.
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    // The size the view's constraints give it near `target`, each axis held at its priority;
    // `sizeThatFits` for a view without constraints.
    Size systemLayoutSizeFitting(Size target, float horizontalPriority, float verticalPriority);
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    // The constraints installed here, in the order they were added.
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const {
        if (constraintHoles_ > 0) {
            closeConstraintHoles();
        }
        return constraints_;
    }
    // Installs the constraint here, taking it from the view it was installed on.
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    // Costs the same however many constraints the view has.
    void removeConstraint(const LayoutConstraint* constraint);
    // The layout priority with which the view keeps its intrinsic size on an axis (0 width, 1
    // height): hugging against growing, compression resistance against shrinking.
    float contentHuggingPriority(int axis) const { return hugging_[axis]; }
    void setContentHuggingPriority(float priority, int axis);
    float contentCompressionResistancePriority(int axis) const { return compression_[axis]; }
    void setContentCompressionResistancePriority(float priority, int axis);
    std::shared_ptr<LayoutGuide> safeAreaLayoutGuide();
    std::shared_ptr<LayoutGuide> layoutMarginsGuide();
    const std::vector<std::shared_ptr<LayoutGuide>>& layoutGuides() const {
        return shownExtras().guides;
    }
    void addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
    XAxisAnchor leadingAnchor() { return {this, LayoutAttribute::leading}; }
    XAxisAnchor trailingAnchor() { return {this, LayoutAttribute::trailing}; }
    XAxisAnchor leftAnchor() { return {this, LayoutAttribute::left}; }
    XAxisAnchor rightAnchor() { return {this, LayoutAttribute::right}; }
    XAxisAnchor centerXAnchor() { return {this, LayoutAttribute::centerX}; }
    YAxisAnchor topAnchor() { return {this, LayoutAttribute::top}; }
    YAxisAnchor bottomAnchor() { return {this, LayoutAttribute::bottom}; }
    YAxisAnchor centerYAnchor() { return {this, LayoutAttribute::centerY}; }
    YAxisAnchor firstBaselineAnchor() { return {this, LayoutAttribute::firstBaseline}; }
    YAxisAnchor lastBaselineAnchor() { return {this, LayoutAttribute::lastBaseline}; }
    DimensionAnchor widthAnchor() { return {this, LayoutAttribute::width}; }
    DimensionAnchor heightAnchor() { return {this, LayoutAttribute::height}; }
    // Distance from the top of the bounds to the first and last text baselines; views without
    // text answer their height.
    virtual double firstBaselineOffset() const { return bounds_.size.height; }
    virtual double lastBaselineOffset() const { return bounds_.size.height; }

    // The controller whose root view this is (not owned).
    std::shared_ptr<ViewController> owningViewController() const {
        return extras_ ? extras_->owningController.lock() : nullptr;
    }
    void setOwningViewController(const std::shared_ptr<ViewController>& controller) {
        extras().owningController = controller;
    }

    // Where the engine of the view's tree keeps its record of the view.
    layout::detail::HolderSlot& engineSlot() const { return engineSlot_; }

protected:
    // The layer class of the view; a view class overrides it to back itself with another one.
    virtual std::shared_ptr<Layer> makeLayer() const;

private:
    friend class Window;
    friend class ConstraintEngine;
    friend class LayoutConstraint;
    friend class SubviewList;
    // Sets the frame as `setFrame` does; whether the position or size changed is returned
    // rather than reported to the tree's engine.
    bool placeFrame(const Rect& frame);
    void moveToWindow(Window* oldWindow, Window* newWindow);
    void performLayout();
    void layoutSubtree();
    // Before this view leaves `parent`: drops the constraints above that name its subtree.
    void leaveConstraintsAbove(View& parent);
    // Takes the constraint, installed here, out of the list, telling no engine.
    std::shared_ptr<LayoutConstraint> takeConstraint(const LayoutConstraint& constraint);
    // Closes the places removed constraints left in the list, keeping the order.
    void closeConstraintHoles() const;
    // `count` marks for a walk (`walkMark_`) no other walk uses, from the one answered on.
    static std::uint64_t reserveWalkMarks(std::size_t count);
    void markAncestorsForLayout();
    // Records `subview`, which needs layout or has a view below that does, for this view's next
    // visit of its subviews.
    void enlistForLayout(View& subview);
    // Before this view leaves its superview `parent`: out of the parent's record.
    void leavePendingLayout(View& parent);
    // Visits the recorded subviews in their order; `laidOut` says this view has just been laid
    // out, and subviews that join it meanwhile then wait for the next pass.
    void layoutPendingSubviews(bool laidOut);
    View* cachedRoot() const;
    // Called on a root whose tree changed: every cached answer naming it is out of date.
    void forgetCachedRoots();
    void syncLayerFrame();
    // Whether `view` is one of this view's subviews.
    bool isSubview(const View* view) const;
    // Gives the layer the view's size, centre and transform.
    void placeLayer() const;
    void resizeSubviews(Size oldSize);
    void scheduleLayoutPass();
    TraitCollection computeTraits() const;

    // What most views of a large tree never set, kept out of line and made when one of it is
    // set: a view that has none reads the defaults.
    struct Extras {
        AffineTransform transform;
        std::optional<Color> tintColor;
        long tag = 0;
        std::string accessibilityIdentifier;
        std::string accessibilityLabel;
        EdgeInsets layoutMargins{8, 8, 8, 8};
        bool insetsLayoutMarginsFromSafeArea = true;
        std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers;
        std::vector<std::shared_ptr<LayoutGuide>> guides;
        std::shared_ptr<LayoutGuide> safeAreaGuide;
        std::shared_ptr<LayoutGuide> marginsGuide;
        std::weak_ptr<ViewController> owningController;
    };
    const Extras& shownExtras() const { return extras_ ? *extras_ : defaultExtras(); }
    Extras& extras();
    static const Extras& defaultExtras();

    // What a layout pass reads of every view it passes, side by side near the start.
    Rect bounds_;
    Point center_;
    unsigned autoresizingMask_ = 0;
    std::uint32_t pendingSlot_ = 0;
    // Where the view is in its superview's `subviews_`: its slot there, in the order of the
    // subviews.
    std::uint32_t slotInSuperview_ = 0;
    ContentMode contentMode_ = ContentMode::scaleToFill;
    UserInterfaceStyle overrideStyle_ = UserInterfaceStyle::unspecified;
    bool hidden_ = false;
    bool userInteractionEnabled_ = true;
    bool hasReportedTraits_ = false;
    mutable bool hasCachedTraits_ = false;
    bool translatesMask_ = true;
    bool needsLayout_ = true;
    // Set on every view above one that needs layout, so a layout pass visits only those paths.
    bool subtreeNeedsLayout_ = false;
    // Where the superview keeps this view for its next visit of the subviews that need layout.
    enum class LayoutMark : std::uint8_t {
        none,
        pending, // in its `pendingLayout_`, at `pendingSlot_`
        queued,  // in the list of its visit under way
    };
    LayoutMark layoutMark_ = LayoutMark::none;
    // Joined the superview while it visited its subviews after its own layout.
    bool joinedDuringLayout_ = false;
    // The view is visiting its subviews after its own layout.
    bool visitingAfterLayout_ = false;
    std::weak_ptr<View> superview_;
    SubviewList subviews_;
    // Subviews that need layout or have a view below that does, in the order they were marked:
    // a pass visits these alone, so its cost follows the views that changed.
    std::vector<View*> pendingLayout_;
    std::unique_ptr<Extras> extras_;
    mutable std::shared_ptr<Layer> layer_;
    double alpha_ = 1;
    // The root found last, valid while that view is still a root with the same `rootStamp_`:
    // a root takes a new stamp when it joins a tree or a subtree leaves it.
    mutable std::weak_ptr<View> cachedRoot_;
    mutable std::uint64_t cachedRootStamp_ = 0;
    std::uint64_t rootStamp_;
    mutable std::uint64_t walkMark_ = 0; // for `nearestCommonAncestor` and `leaveConstraintsAbove`
    // The traits last reported to `traitCollectionDidChange` (while `hasReportedTraits_`).
    TraitCollection reportedTraits_;
    // The traits as computed last, with the screen's traits they came from: valid (while
    // `hasCachedTraits_`) until the screen's traits change or `updateTraits` runs here.
    mutable TraitCollection cachedScreenTraits_;
    mutable TraitCollection cachedTraits_;
    // Installed here in the order added; a removed one leaves its place empty (null), and
    // `constraintHoles_` places are, until they are closed.
    mutable std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    mutable std::uint32_t constraintHoles_ = 0;
    // The constraints installed on other views that name this one.
    NamingConstraints namingConstraints_;
    float hugging_[2] = {250, 250};
    float compression_[2] = {750, 750};
    Window* window_ = nullptr;
    mutable layout::detail::HolderSlot engineSlot_;
};

} // namespace sys::ui
