// Stands for the platform's view controller: a lazily loaded view, the appearance callbacks in
// the platform's order, containment of child controllers, and modal presentation and dismissal
// whose completion always runs on the main loop.
#pragma once

#include "system/ui/NavigationItem.hpp"
#include "system/ui/Object.hpp"
#include "system/ui/TabBarItem.hpp"
#include "system/ui/TraitCollection.hpp"
#include "system/ui/View.hpp"
#include "system/ui/geometry/EdgeInsets.hpp"
#include "system/ui/geometry/Size.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sys::ui {

class NavigationController;
class PopoverPresentationController;
class TabBarController;
class Window;

enum class ModalPresentationStyle {
    automatic,
    fullScreen,
    pageSheet,
    formSheet,
    currentContext,
    overFullScreen,
    overCurrentContext,
    popover,
};

enum class ModalTransitionStyle { coverVertical, flipHorizontal, crossDissolve, partialCurl };

enum class StatusBarStyle { defaultStyle, lightContent, darkContent };

// The orientation of the interface, with the platform's raw values (the interface's landscape
// left is the device turned to the right).
enum class InterfaceOrientation {
    unknown = 0,
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeRight = 3,
    landscapeLeft = 4,
};

// Bits of the orientations a controller supports.
enum InterfaceOrientationMask : unsigned {
    portraitMask = 1 << 1,
    portraitUpsideDownMask = 1 << 2,
    landscapeLeftMask = 1 << 4,
    landscapeRightMask = 1 << 3,
    landscapeMask = (1 << 3) | (1 << 4),
    allButUpsideDownMask = (1 << 1) | (1 << 3) | (1 << 4),
    allOrientationsMask = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4),
};

// Where a controller is in its appearance cycle.
enum class AppearanceState { disappeared, appearing, appeared, disappearing };

class ViewController : public Object {
public:
    ViewController();
    ~ViewController() override;

    // The view: made by `loadView` on first use, then `viewDidLoad` runs.
    std::shared_ptr<View> view();
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { (void)view(); }
    void setView(std::shared_ptr<View> view);
    virtual void loadView();
    virtual void viewDidLoad() {}

    // Appearance callbacks, in the platform's order: for a controller replacing another, the
    // leaving one's will-disappear, the coming one's will-appear, then the leaving one's
    // did-disappear and the coming one's did-appear. Parents come before their children.
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    // The implementations the appearance cycle calls for will-appear and did-disappear. They
    // start as the virtual methods above; replacing one hands back the implementation in effect
    // before, which the new one calls first to keep the old behaviour. Main thread only.
    using AppearanceImplementation = std::function<void(ViewController&, bool animated)>;
    static AppearanceImplementation
    replaceViewWillAppearImplementation(AppearanceImplementation implementation);
    static AppearanceImplementation
    replaceViewDidDisappearImplementation(AppearanceImplementation implementation);
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void traitCollectionDidChange(const std::optional<TraitCollection>&) {}
    // Called before the view takes a new size with the screen; passes it on to the children
    // and the presented controller.
    virtual void viewWillTransitionToSize(Size size);

    AppearanceState appearanceState() const { return appearance_; }
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParent() const { return movingToParent_; }
    bool isMovingFromParent() const { return movingFromParent_; }

    // Containment: `addChild` calls the child's `willMoveToParent(this)`, `removeFromParent`
    // its `didMoveToParent(nullptr)`; the other two calls are the container's.
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    std::shared_ptr<ViewController> parent() const { return parent_.lock(); }
    void addChild(const std::shared_ptr<ViewController>& child);
    void removeFromParent();
    virtual void willMoveToParent(ViewController* parent);
    virtual void didMoveToParent(ViewController* parent);

    // Presentation. `present` shows `controller` above this controller's root container; the
    // completion runs on the main loop in every case, also when nothing could be presented.
    void present(const std::shared_ptr<ViewController>& controller, bool animated,
                 std::function<void()> completion = {});
    // Dismisses what this controller presents (with everything above it) or, when it presents
    // nothing, this controller itself; the completion always runs on the main loop.
    void dismiss(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
    ModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style);
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
    bool isModalInPresentation() const { return modalInPresentation_; }
    void setModalInPresentation(bool modal) { modalInPresentation_ = modal; }
    // Present when the style is popover.
    std::shared_ptr<PopoverPresentationController> popoverPresentationController() const {
        return popover_;
    }
    Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(Size size) { preferredContentSize_ = size; }

    // Containers and items.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;
    std::shared_ptr<NavigationItem> navigationItem();
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item) { tabBarItem_ = std::move(item); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title);

    // Status bar and orientations.
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::defaultStyle; }
    virtual bool prefersStatusBarHidden() const { return false; }
    void setNeedsStatusBarAppearanceUpdate() { ++statusBarUpdates_; }
    int statusBarAppearanceUpdates() const { return statusBarUpdates_; }
    virtual unsigned supportedInterfaceOrientations() const;

    // Safe area and traits.
    EdgeInsets additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
    void setAdditionalSafeAreaInsets(EdgeInsets insets);
    // The additional insets plus those a container adds for its bars.
    EdgeInsets totalAdditionalSafeAreaInsets() const;
    void setContainerSafeAreaInsets(EdgeInsets insets);
    UserInterfaceStyle overrideUserInterfaceStyle() const { return overrideStyle_; }
    void setOverrideUserInterfaceStyle(UserInterfaceStyle style);
    TraitCollection traitCollection() const;

    // Called by the root view when it moves into or out of a window: a child of a parent that
    // is on screen appears and disappears with its view.
    void viewWillMoveToWindow(Window* window);
    void viewDidMoveToWindow();

private:
    void forwardAppearance(bool begin, bool appearing, bool animated);
    void finishPresentation(const std::shared_ptr<ViewController>& presented, bool animated);

    std::shared_ptr<View> view_;
    AppearanceState appearance_ = AppearanceState::disappeared;
    bool appearanceAnimated_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;
    bool windowTransitionPending_ = false;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::weak_ptr<ViewController> parent_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    // Where the presenter's covered view was, to put it back on dismissal.
    std::weak_ptr<View> coveredSuperview_;
    std::size_t coveredIndex_ = 0;
    bool coversPresenter_ = false;
    ModalPresentationStyle modalStyle_ = ModalPresentationStyle::automatic;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::coverVertical;
    bool modalInPresentation_ = false;
    std::shared_ptr<PopoverPresentationController> popover_;
    Size preferredContentSize_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::string title_;
    int statusBarUpdates_ = 0;
    EdgeInsets additionalSafeAreaInsets_;
    EdgeInsets containerSafeAreaInsets_;
    UserInterfaceStyle overrideStyle_ = UserInterfaceStyle::unspecified;
};

} // namespace sys::ui
