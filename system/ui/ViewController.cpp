/*
 * Runs a controller's life: it loads the view on first use, pairs the will and did appearance
 * callbacks, links parents with children and shows controllers modally in a window. The appearance
 * state is the hub: beginAppearanceTransition and endAppearanceTransition move it, call the hooks
 * and pass the change on to children whose views lie inside this one's. present and dismiss first
 * climb to the root of the containment, then wrap their changes to the view tree in those begin
 * and end calls. A presenter owns what it presents through presented_, while the link back,
 * presenting_, is weak. Callbacks can change the tree while it is being walked, so child lists are
 * copied first.
 */
#include "system/ui/ViewController.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/ui/ConsoleLog.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/PopoverPresentationController.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/TabBarController.hpp"
#include "system/ui/Window.hpp"

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace sys::ui {
namespace {

// Posted instead of called, so a completion does not run in the middle of present or dismiss; an
// empty one is dropped.
void runOnMainLoop(std::function<void()> completion) {
    if (completion) {
        sys::mainLoop().post(std::move(completion));
    }
}

// typeid on a reference to a polymorphic class yields the dynamic type, so a subclass shows under
// its own name, spelled however the C++ implementation spells it.
std::string describe(const ViewController& controller) {
    return std::string("<") + typeid(controller).name() + ">";
}

// True for the styles that take the presenter's view out of its superview while the presented one
// shows. Under the other styles the presenter stays in place and gets no appearance callbacks.
bool covers(ModalPresentationStyle style) {
    return style == ModalPresentationStyle::fullScreen ||
           style == ModalPresentationStyle::currentContext;
}

// The frame a presented controller's view takes in the window.
Rect presentedFrame(const ViewController& controller, const Window& window) {
    const Rect bounds = window.bounds();
    const EdgeInsets safe = window.windowSafeAreaInsets();
    const bool pad = Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad;
    const Size preferred = controller.preferredContentSize();
    switch (controller.modalPresentationStyle()) {
    case ModalPresentationStyle::fullScreen:
    case ModalPresentationStyle::currentContext:
    case ModalPresentationStyle::overFullScreen:
    case ModalPresentationStyle::overCurrentContext:
        return bounds;
    case ModalPresentationStyle::formSheet:
        // Centred on a pad: in 1024 x 768 bounds the default 540 x 620 lands at (242, 74). On
        // other devices a form sheet falls through and is laid out as a page sheet.
        if (pad) {
            // Only the width tells whether a preferred size was given; its height is then used as
            // it stands.
            const Size size = preferred.width > 0 ? preferred : Size{540, 620};
            return Rect{
                {(bounds.size.width - size.width) / 2, (bounds.size.height - size.height) / 2},
                size};
        }
        [[fallthrough]];
    case ModalPresentationStyle::automatic:
    case ModalPresentationStyle::pageSheet: {
        // The sheet starts 10 below the safe area and reaches the bottom edge. On a pad with 1024
        // x 768 bounds and a top inset of 20 that gives x 160, y 30, width 704, height 738.
        const double top = safe.top + 10;
        const double width = pad ? std::min(704.0, bounds.size.width) : bounds.size.width;
        return Rect{{(bounds.size.width - width) / 2, top}, {width, bounds.size.height - top}};
    }
    case ModalPresentationStyle::popover: {
        const Size size = preferred.width > 0 ? preferred : Size{320, 480};
        return Rect{{(bounds.size.width - size.width) / 2, (bounds.size.height - size.height) / 2},
                    size};
    }
    }
    // Reached only when the style holds a value outside the cases above.
    return bounds;
}

} // namespace

ViewController::ViewController() = default;
ViewController::~ViewController() = default;

// Loads on first use. loadView has to call setView before it asks for view(), since view_ is still
// null then and the call would start loading again. viewDidLoad runs with view_ set, so it can use
// view() freely.
std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        loadView();
        // An override of loadView may leave the view unset; a plain one the size of the screen
        // stands in, so callers get a view either way.
        if (!view_) {
            setView(make<View>(Screen::main().bounds()));
        }
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The outgoing view lets go of this controller before the new one is tied to it, so two views
    // do not name the same owner.
    if (view_) {
        view_->setOwningViewController(nullptr);
    }
    view_ = std::move(view);
    if (view_) {
        view_->setOwningViewController(sharedAs<ViewController>());
    }
}

void ViewController::loadView() {
    setView(make<View>(Screen::main().bounds()));
}

void ViewController::viewWillTransitionToSize(Size size) {
    // A copy, because a child's handler may add or remove children during the loop.
    const auto children = children_;
    for (const auto& child : children) {
        child->viewWillTransitionToSize(size);
    }
    if (presented_) {
        presented_->viewWillTransitionToSize(size);
    }
}

void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}

namespace {

// One slot for the whole process, shared by all controllers. It is returned by reference so that
// the replace function can swap what it holds.
ViewController::AppearanceImplementation& willAppearImplementation() {
    static ViewController::AppearanceImplementation implementation =
        [](ViewController& controller, bool animated) { controller.viewWillAppear(animated); };
    return implementation;
}

ViewController::AppearanceImplementation& didDisappearImplementation() {
    static ViewController::AppearanceImplementation implementation =
        [](ViewController& controller, bool animated) { controller.viewDidDisappear(animated); };
    return implementation;
}

// Returns the previous implementation, which lets the new one call on to it. An empty replacement
// is refused and leaves the slot alone, so the transitions have something to call.
ViewController::AppearanceImplementation
replaceImplementation(ViewController::AppearanceImplementation& slot,
                      ViewController::AppearanceImplementation implementation) {
    if (!implementation) {
        return {};
    }
    return std::exchange(slot, std::move(implementation));
}

} // namespace

ViewController::AppearanceImplementation
ViewController::replaceViewWillAppearImplementation(AppearanceImplementation implementation) {
    return replaceImplementation(willAppearImplementation(), std::move(implementation));
}

ViewController::AppearanceImplementation
ViewController::replaceViewDidDisappearImplementation(AppearanceImplementation implementation) {
    return replaceImplementation(didDisappearImplementation(), std::move(implementation));
}

// Starts a transition; endAppearanceTransition must follow to finish it. A repeat in the same
// direction is ignored, but a reversal is accepted: a controller that is appearing and is told to
// disappear ends as disappeared without a viewDidAppear.
void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    // Holds the controller through the callbacks, which may drop the last other reference to it.
    const std::shared_ptr<ViewController> keep = sharedAs<ViewController>();
    if (isAppearing) {
        if (appearance_ == AppearanceState::appearing || appearance_ == AppearanceState::appeared) {
            return;
        }
        loadViewIfNeeded();
        // Set before the hook runs, so a nested call in the same direction returns at the check
        // above.
        appearance_ = AppearanceState::appearing;
        // Remembered because endAppearanceTransition takes no argument and still has to pass the
        // flag to the did callbacks.
        appearanceAnimated_ = animated;
        // A copy, so an implementation replaced meanwhile finishes this call.
        const AppearanceImplementation implementation = willAppearImplementation();
        implementation(*this, animated);
    } else {
        if (appearance_ == AppearanceState::disappearing ||
            appearance_ == AppearanceState::disappeared) {
            return;
        }
        appearance_ = AppearanceState::disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    forwardAppearance(true, isAppearing, animated);
}

// Finishes whichever transition is under way; in a settled state it does nothing, so a surplus
// call is harmless. The new state is stored before the hook, which therefore sees the finished
// one.
void ViewController::endAppearanceTransition() {
    const std::shared_ptr<ViewController> keep = sharedAs<ViewController>();
    if (appearance_ == AppearanceState::appearing) {
        appearance_ = AppearanceState::appeared;
        viewDidAppear(appearanceAnimated_);
        forwardAppearance(false, true, appearanceAnimated_);
    } else if (appearance_ == AppearanceState::disappearing) {
        appearance_ = AppearanceState::disappeared;
        const AppearanceImplementation implementation = didDisappearImplementation();
        implementation(*this, appearanceAnimated_);
        forwardAppearance(false, false, appearanceAnimated_);
    }
}

// Passes one half of a transition to the children, after this controller's own hook. Children
// whose view is not loaded, or lies outside this view, are left out: a container's hidden pages
// hear nothing.
void ViewController::forwardAppearance(bool begin, bool appearing, bool animated) {
    if (!view_) {
        return;
    }
    const auto children = children_;
    for (const auto& child : children) {
        auto childView = child->viewIfLoaded();
        if (!childView || !childView->isDescendant(view_.get()) || childView == view_) {
            continue;
        }
        if (begin) {
            child->beginAppearanceTransition(appearing, animated);
        } else {
            // Ends only a transition that runs the same way as the parent's. A child that is
            // disappearing on its own while the parent finishes appearing is left to whoever began
            // that.
            const AppearanceState expected =
                appearing ? AppearanceState::appearing : AppearanceState::disappearing;
            if (child->appearance_ == expected) {
                child->endAppearanceTransition();
            }
        }
    }
}

// Covers a child whose view is put into or taken out of a parent that is already on screen. While
// the parent is itself in transition it forwards to its children, so acting here too would mix two
// sources of callbacks.
void ViewController::viewWillMoveToWindow(Window* window) {
    auto parent = parent_.lock();
    if (!parent || parent->appearance_ != AppearanceState::appeared) {
        return;
    }
    if (window && appearance_ == AppearanceState::disappeared) {
        windowTransitionPending_ = true;
        beginAppearanceTransition(true, false);
    } else if (!window && appearance_ == AppearanceState::appeared) {
        windowTransitionPending_ = true;
        beginAppearanceTransition(false, false);
    }
}

void ViewController::viewDidMoveToWindow() {
    // The flag ties this to a transition begun in viewWillMoveToWindow; one begun by a container
    // or by present is left for its own end call.
    if (windowTransitionPending_) {
        windowTransitionPending_ = false;
        endAppearanceTransition();
    }
}

// Null, the controller itself and a child already held here are ignored. didMoveToParent is not
// called from here: until it is, movingToParent_ stays true.
void ViewController::addChild(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) {
        return;
    }
    if (child->parent().get() == this) {
        return;
    }
    if (child->parent()) {
        child->removeFromParent();
    }
    // Set after the removal from the old parent, because didMoveToParent, called there, clears
    // this flag.
    child->movingToParent_ = true;
    child->willMoveToParent(this);
    children_.push_back(child);
    child->parent_ = sharedAs<ViewController>();
}

void ViewController::removeFromParent() {
    auto parent = parent_.lock();
    if (!parent) {
        return;
    }
    // The parent's list may hold the last reference, so erasing from it could otherwise destroy
    // this controller halfway through.
    const std::shared_ptr<ViewController> keep = sharedAs<ViewController>();
    std::erase(parent->children_, keep);
    // Cleared before the callback, so didMoveToParent(nullptr) already finds no parent.
    parent_.reset();
    movingFromParent_ = true;
    didMoveToParent(nullptr);
    movingFromParent_ = false;
}

void ViewController::willMoveToParent(ViewController* parent) {
    if (!parent) {
        movingFromParent_ = true;
    }
}

void ViewController::didMoveToParent(ViewController*) {
    movingToParent_ = false;
    movingFromParent_ = false;
}

// Shows a controller in the presenter's window, within this one call: animated is only handed to
// the appearance callbacks. A refused request logs its reason, except for a null controller, and
// still posts the completion, so a completion does not prove that anything was shown.
void ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion) {
    // Presentation goes through the root of this controller's containment.
    std::shared_ptr<ViewController> presenter = sharedAs<ViewController>();
    while (auto up = presenter->parent()) {
        presenter = up;
    }
    if (!controller) {
        runOnMainLoop(std::move(completion));
        return;
    }
    if (presenter->presented_) {
        consoleLog("Attempt to present " + describe(*controller) + " on " + describe(*presenter) +
                   " which is already presenting " + describe(*presenter->presented_));
        runOnMainLoop(std::move(completion));
        return;
    }
    if (controller->presenting_.lock() || controller->parent()) {
        consoleLog("Application tried to present " + describe(*controller) +
                   ", which is already presented or contained");
        runOnMainLoop(std::move(completion));
        return;
    }
    // Asks whether the view is loaded first, so that a refused request does not load it as a side
    // effect.
    auto window = presenter->isViewLoaded() ? presenter->view()->window() : nullptr;
    if (!window) {
        consoleLog("Attempt to present " + describe(*controller) + " on " + describe(*presenter) +
                   " whose view is not in the window hierarchy");
        runOnMainLoop(std::move(completion));
        return;
    }

    // Linked before any callback runs: a second present on the same presenter from viewWillAppear
    // then meets the check above and is refused.
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    controller->beingPresented_ = true;
    controller->coversPresenter_ = covers(controller->modalStyle_);
    const std::shared_ptr<View> covered = presenter->view();

    if (controller->coversPresenter_) {
        // With a covering style the hooks run in this order: presenter will disappear, controller
        // will appear, presenter did disappear, controller did appear.
        presenter->beginAppearanceTransition(false, animated);
    }
    controller->beginAppearanceTransition(true, animated);
    const std::shared_ptr<View> shown = controller->view();
    // Computed after the view has loaded and viewWillAppear has run, so a preferredContentSize set
    // in either one counts.
    shown->setFrame(presentedFrame(*controller, *window));
    // Added to the window and not to the presenter's view, which may be removed just below without
    // taking this one along.
    window->addSubview(shown);
    if (controller->coversPresenter_) {
        if (auto superview = covered->superview()) {
            const auto& siblings = superview->subviews();
            controller->coveredSuperview_ = superview;
            // The place is noted before the removal, for finishPresentation to restore. With
            // siblings A, covered, shown it is 1.
            controller->coveredIndex_ = static_cast<std::size_t>(
                std::find(siblings.begin(), siblings.end(), covered) - siblings.begin());
            covered->removeFromSuperview();
        }
        presenter->endAppearanceTransition();
    }
    controller->endAppearanceTransition();
    controller->beingPresented_ = false;
    runOnMainLoop(std::move(completion));
}

// Works from either side of a presentation: what the root presents goes first, and failing that
// the root itself if it is presented. When A presents B and B presents C, a call on A removes B
// and C, while a call on B or on C removes C alone.
void ViewController::dismiss(bool animated, std::function<void()> completion) {
    std::shared_ptr<ViewController> root = sharedAs<ViewController>();
    while (auto up = root->parent()) {
        root = up;
    }
    std::shared_ptr<ViewController> dismissed = root->presented_;
    if (!dismissed) {
        dismissed = root->presenting_.lock() ? root : nullptr;
    }
    if (!dismissed) {
        runOnMainLoop(std::move(completion));
        return;
    }
    finishPresentation(dismissed, animated);
    runOnMainLoop(std::move(completion));
}

void ViewController::finishPresentation(const std::shared_ptr<ViewController>& dismissed,
                                        bool animated) {
    auto presenter = dismissed->presenting_.lock();
    // Everything presented above the dismissed controller goes with it, top first.
    std::vector<std::shared_ptr<ViewController>> chain;
    // The chain holds strong references, which keep the controllers alive when the presented_
    // links are reset below.
    for (auto c = dismissed; c; c = c->presented_) {
        chain.push_back(c);
    }
    std::reverse(chain.begin(), chain.end());
    for (const auto& c : chain) {
        c->beingDismissed_ = true;
        // One already covered by the controller above it has disappeared before, so both its begin
        // and its end call do nothing.
        c->beginAppearanceTransition(false, animated);
    }
    // Read here because the last loop clears coversPresenter_. Only the presenter of the lowest
    // dismissed controller comes back; those inside the chain are leaving too.
    const bool uncover = dismissed->coversPresenter_ && presenter;
    if (uncover) {
        presenter->beginAppearanceTransition(true, animated);
    }
    for (const auto& c : chain) {
        if (auto shown = c->viewIfLoaded()) {
            shown->removeFromSuperview();
        }
    }
    if (uncover) {
        // Put back after the dismissed views are gone, at the index saved by present: A, covered,
        // shown has become A, and inserting at 1 restores A, covered. If the old superview no
        // longer exists, the view is not reinserted.
        if (auto superview = dismissed->coveredSuperview_.lock()) {
            superview->insertSubview(presenter->view(), dismissed->coveredIndex_);
        }
    }
    for (const auto& c : chain) {
        // Runs before the links are cut, so viewDidDisappear can still reach the presenter and
        // sees beingDismissed_ set.
        c->endAppearanceTransition();
        c->beingDismissed_ = false;
        auto from = c->presenting_.lock();
        if (from) {
            from->presented_.reset();
        }
        c->presenting_.reset();
        c->coversPresenter_ = false;
    }
    if (uncover) {
        // Last, when presented_ is already empty, so the presenter may present something else from
        // its viewDidAppear.
        presenter->endAppearanceTransition();
    }
}

void ViewController::setModalPresentationStyle(ModalPresentationStyle style) {
    modalStyle_ = style;
    // Made once and kept when the style changes again, so settings on it survive a switch away and
    // back.
    if (style == ModalPresentationStyle::popover && !popover_) {
        popover_ = make<PopoverPresentationController>();
    }
}

// Finds the nearest one above. The search starts at the parent, so a navigation controller does
// not find itself.
std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto c = parent_.lock(); c; c = c->parent()) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(c)) {
            return navigation;
        }
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto c = parent_.lock(); c; c = c->parent()) {
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(c)) {
            return tabs;
        }
    }
    return nullptr;
}

// Made on first request with the title of that moment; setTitle keeps it in step from then on.
std::shared_ptr<NavigationItem> ViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = make<NavigationItem>();
        navigationItem_->setTitle(title_);
    }
    return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = make<TabBarItem>();
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

// Items not yet made are skipped, since they pick up title_ on creation. Items that exist are
// overwritten, including a title set on them directly.
void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    if (navigationItem_) {
        navigationItem_->setTitle(title_);
    }
    if (tabBarItem_) {
        tabBarItem_->setTitle(title_);
    }
}

unsigned ViewController::supportedInterfaceOrientations() const {
    return Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad ? allOrientationsMask
                                                                             : allButUpsideDownMask;
}

void ViewController::setAdditionalSafeAreaInsets(EdgeInsets insets) {
    additionalSafeAreaInsets_ = insets;
    if (view_) {
        view_->setNeedsLayout();
    }
}

// Two sources are added edge by edge: a top of 10 set on the controller and 44 set by its
// container give 54. They are stored apart so that setting one does not erase the other.
EdgeInsets ViewController::totalAdditionalSafeAreaInsets() const {
    return EdgeInsets{
        additionalSafeAreaInsets_.top + containerSafeAreaInsets_.top,
        additionalSafeAreaInsets_.left + containerSafeAreaInsets_.left,
        additionalSafeAreaInsets_.bottom + containerSafeAreaInsets_.bottom,
        additionalSafeAreaInsets_.right + containerSafeAreaInsets_.right,
    };
}

void ViewController::setContainerSafeAreaInsets(EdgeInsets insets) {
    containerSafeAreaInsets_ = insets;
    if (view_) {
        view_->setNeedsLayout();
    }
}

// Without a view the style is only stored, as there is no view whose traits could be refreshed.
void ViewController::setOverrideUserInterfaceStyle(UserInterfaceStyle style) {
    overrideStyle_ = style;
    if (view_) {
        view_->updateTraits();
    }
}

// Falls back to the main screen before loading, so that asking for traits does not load the view.
TraitCollection ViewController::traitCollection() const {
    return view_ ? view_->traitCollection() : Screen::main().traitCollection();
}

} // namespace sys::ui
