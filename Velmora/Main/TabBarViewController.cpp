/*
 * Swaps three navigation stacks behind the tab bar and hides or shows the bar as screens are
 * pushed and popped. The bar reports a selected tab, whose numeric value serves as an index into
 * controllers, and showController puts that stack in place of the current one. Navigation
 * notifications drive the bar by changing barBottom_ and its alpha together. Loading the view
 * needs the "Nav" scene that registerStoryboards supplies, so registration comes first.
 */
#include "Velmora/Main/TabBarViewController.hpp"

#include "Velmora/Capture/CameraViewController.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Quiz/QuizInfo/QuizTabScreen.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/Storyboard.hpp"
#include "system/ui/Window.hpp"

namespace velmora {

using namespace sys::ui;

// One value for the whole program, returned by reference so that callers can change it. While
// false it keeps showTabbar from bringing the bar back; hiding is not affected.
bool& canShowTabBar() {
    static bool flag = true;
    return flag;
}

void TabBarViewController::registerStoryboards() {
    for (const char* storyboard : {"Main", "Main_iPad"}) {
        Storyboard::registerScene(storyboard, "Nav", [] {
            return make<VLNavigationController>(make<CameraViewController>());
        });
    }
}

void TabBarViewController::viewDidLoad() {
    std::weak_ptr<TabBarViewController> weakSelf = weakAs<TabBarViewController>();
    const auto observe = [this, weakSelf](const char* name, void (TabBarViewController::*run)()) {
        observations_.push_back(sys::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [weakSelf, run](const sys::Notification&) {
                if (auto self = weakSelf.lock()) {
                    ((*self).*run)();
                }
            }));
    };
    observe(NavigationNotification::push, &TabBarViewController::hideTabbar);
    observe(NavigationNotification::pop, &TabBarViewController::showTabbarIfNeeded);
    observe(NavigationNotification::popToRoot, &TabBarViewController::showTabbar);

    view()->addSubview(tabBar);
    setupControllers();
    barBottom_ = tabBar->bottomAnchor().constraint(view()->bottomAnchor());
    LayoutConstraint::activate({
        tabBar->leadingAnchor().constraint(view()->leadingAnchor()),
        tabBar->trailingAnchor().constraint(view()->trailingAnchor()),
        barBottom_,
    });
    const unsigned options = transitionCrossDissolve | allowUserInteraction | layoutSubviewsOption;
    tabBar->eventHandler = [weakSelf](TabBar::Action action) {
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        Animation::transition(*self->view(), 0.3,
                              transitionCrossDissolve | allowUserInteraction | layoutSubviewsOption,
                              [weakSelf, action] {
                                  if (auto self = weakSelf.lock()) {
                                      self->showController(
                                          static_cast<std::size_t>(action.selectedTab));
                                  }
                              });
    };
    // The bar does not report its initial selection, so the snap stack at index 1 is shown by
    // hand.
    Animation::transition(*view(), 0.3, options, [this] { showController(1); });
}

void TabBarViewController::setupControllers() {
    auto education = make<VLNavigationController>();
    articlesCordinator = std::make_shared<articles::ArticlesCordinator>(
        education, articles::ArticlesDataProvider::live());
    articlesCordinator->start();

    const bool pad = Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad;
    auto snap = std::dynamic_pointer_cast<VLNavigationController>(
        Storyboard::named(pad ? "Main_iPad" : "Main").instantiateViewController("Nav"));
    if (!snap) {
        sys::fatal("The scene \"Nav\" is not a VLNavigationController",
                   "Velmora/TabBarViewController");
    }
    // The app goes on without its records while the database cannot be opened.
    auto quiz = make<VLNavigationController>(
        makeQuizTabScreen(&QuizInfoViewController::Environment::live, [] {
            if (const auto& main = activeMainViewController()) {
                main->openMenu();
            }
        }));
    // The order has to match TabBar::Tab: education 0, snap 1, quiz 2.
    controllers = {education, snap, quiz};
}

void TabBarViewController::showController(std::size_t index) {
    // The old child leaves before the new one enters, with the parent calls in the order
    // containment expects. The same index can be shown again: its stack is removed and put back.
    if (currentVC) {
        currentVC->willMoveToParent(nullptr);
        currentVC->view()->removeFromSuperview();
        currentVC->removeFromParent();
    }
    currentVC = controllers.at(index);
    addChild(currentVC);
    currentVC->view()->setFrame(view()->bounds());
    currentVC->view()->setAutoresizingMask(flexibleWidth | flexibleHeight);
    // Index 0 is the back, which keeps the tab bar above the content.
    view()->insertSubview(currentVC->view(), 0);
    currentVC->didMoveToParent(this);
}

void TabBarViewController::setBarBottom(double offset) {
    barBottom_->setConstant(offset);
}

// Finds the screen on top by following the presented ones from the window's root. If that is
// something other than the main screen, the bar is left alone; with no window or root it is
// hidden.
void TabBarViewController::hideTabbar() {
    std::shared_ptr<ViewController> top;
    if (auto window = Application::shared().keyWindow()) {
        top = window->rootViewController();
        while (top && top->presentedViewController()) {
            top = top->presentedViewController();
        }
    }
    if (top && !std::dynamic_pointer_cast<MainViewController>(top)) {
        return;
    }
    // The bar moves below the screen's edge.
    setBarBottom(tabBar->barHeight());
    auto bar = tabBar;
    auto content = view();
    // Laying out inside the block animates the constraint change, so the bar slides by its own
    // height while fading.
    Animation::animate(0.3, [bar, content] {
        bar->setAlpha(0);
        content->layoutIfNeeded();
    });
}

void TabBarViewController::showTabbar() {
    // An alpha of 1 means the bar is already up, so repeated notifications start no animation.
    if (tabBar->alpha() == 1 || !canShowTabBar()) {
        return;
    }
    setBarBottom(0);
    auto bar = tabBar;
    auto content = view();
    Animation::animate(0.3, [bar, content] {
        bar->setAlpha(1);
        content->layoutIfNeeded();
    });
}

void TabBarViewController::showTabbarIfNeeded() {
    // With three or more controllers on the current stack the bar is left as it is; with two,
    // showTabbar is called. A pop to the root goes straight to showTabbar and skips this count.
    if (currentVC && currentVC->viewControllers().size() > 2) {
        return;
    }
    showTabbar();
}

} // namespace velmora
