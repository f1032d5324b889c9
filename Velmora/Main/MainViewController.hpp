// The app's root screen once the launch and legal screens are gone: the tab bar controller inside
// a banner container, the status-bar style the tab screens choose, and the side menu.
#pragma once

#include "Velmora/Main/BannerAdContainerVC.hpp"
#include "Velmora/Main/TabBarViewController.hpp"
#include "system/ui/ViewController.hpp"

namespace velmora {

class MainViewController : public sys::ui::ViewController {
public:
    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return false; }
    sys::ui::StatusBarStyle preferredStatusBarStyle() const override { return statusBarStyle; }

    // The tab bar controller inside its banner container; once, after the onboarding.
    void setupTabs();
    // Presents the side menu: a card over the screen on tablets, a banner container on phones.
    void openMenu();

    std::shared_ptr<TabBarViewController> tabBar;
    sys::ui::StatusBarStyle statusBarStyle = sys::ui::StatusBarStyle::lightContent;
    std::shared_ptr<BannerAdContainerVC> bannerAdContainerVC;
};

// The main screen whose view loaded last; none before.
std::shared_ptr<MainViewController> currentMainViewController();
// The main screen handed over when the onboarding finished.
std::shared_ptr<MainViewController>& activeMainViewController();

} // namespace velmora
