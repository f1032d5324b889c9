// The main screen's content: the three tab screens (education, snap, quiz), each in its own
// navigation controller, under the tab bar; switches them with a cross-dissolve and slides the
// bar away while a pushed screen is shown.
#pragma once

#include "Velmora/Articles/ArticlesCordinator.hpp"
#include "Velmora/Main/TabBar.hpp"
#include "Velmora/Main/VLNavigationController.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/ui/ViewController.hpp"

#include <optional>
#include <vector>

namespace velmora {

// Cleared by the capture screen while its crop screen is shown: the bar stays hidden then.
bool& canShowTabBar();

class TabBarViewController : public sys::ui::ViewController {
public:
    // The snap tab's scene: storyboard "Main" ("Main_iPad" on tablets), identifier "Nav".
    static void registerStoryboards();

    void viewDidLoad() override;
    void setupControllers();
    void showController(std::size_t index);
    void hideTabbar();
    void showTabbar();
    void showTabbarIfNeeded();

    const std::shared_ptr<TabBar> tabBar = sys::ui::make<TabBar>();
    std::vector<std::shared_ptr<VLNavigationController>> controllers;
    std::shared_ptr<VLNavigationController> currentVC;
    std::shared_ptr<articles::ArticlesCordinator> articlesCordinator;

private:
    void setBarBottom(double offset);

    std::shared_ptr<sys::ui::LayoutConstraint> barBottom_;
    std::vector<sys::NotificationToken> observations_;
};

} // namespace velmora
