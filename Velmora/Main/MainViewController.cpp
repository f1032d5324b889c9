/*
 * Hosts the tab bar inside a banner container and presents the menu, in a card on pads and in a
 * second banner container elsewhere. viewDidLoad only registers the controller and sets the
 * background; the tabs appear once setupTabs is called. Two separate slots give access to a main
 * controller: a weak one filled by viewDidLoad and an owning one left for callers to fill.
 */
#include "Velmora/Main/MainViewController.hpp"

#include "Velmora/Main/ContainerViewController.hpp"
#include "Velmora/Main/VLNavigationController.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/Storyboard.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

std::weak_ptr<MainViewController>& currentSlot() {
    static std::weak_ptr<MainViewController> slot;
    return slot;
}

} // namespace

// Null until a main controller has loaded its view, and again once that controller is destroyed,
// since the slot does not own it.
std::shared_ptr<MainViewController> currentMainViewController() {
    return currentSlot().lock();
}

// Answers a reference, so callers can assign through it; a controller stored here stays alive at
// least until the slot is reset.
std::shared_ptr<MainViewController>& activeMainViewController() {
    static std::shared_ptr<MainViewController> active;
    return active;
}

void MainViewController::viewDidLoad() {
    currentSlot() = weakAs<MainViewController>();
    view()->setBackgroundColor(Color::black());
}

void MainViewController::setupTabs() {
    tabBar = make<TabBarViewController>();
    tabBar->view()->setAutoresizingMask(flexibleWidth | flexibleHeight);
    bannerAdContainerVC = make<BannerAdContainerVC>();
    auto container = bannerAdContainerVC->view();
    container->setBackgroundColor(Color::black());
    container->setAutoresizingMask(flexibleWidth | flexibleHeight);
    tabBar->view()->setFrame(view()->bounds());
    container->setFrame(tabBar->view()->frame());
    bannerAdContainerVC->addChild(tabBar);
    container->addSubview(tabBar->view());
    addChild(bannerAdContainerVC);
    view()->addSubview(container);
    // Sent after both views are in the hierarchy, completing what the addChild calls began.
    tabBar->didMoveToParent(bannerAdContainerVC.get());
    bannerAdContainerVC->didMoveToParent(this);
    view()->setClipsToBounds(true);
}

void MainViewController::openMenu() {
    auto menu = Storyboard::named("Menu").instantiateViewController("Menu");
    auto navigation = make<VLNavigationController>(menu);
    navigation->navigationBar()->setTintColor(Color::white());
    if (Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad) {
        auto card = make<ContainerViewController>();
        // Asking for the view loads it, so viewDidLoad has put containerView into the card before
        // the menu is added to it.
        card->view();
        card->addChild(navigation);
        auto content = navigation->view();
        content->setTranslatesAutoresizingMaskIntoConstraints(false);
        card->containerView->addSubview(content);
        LayoutConstraint::activate({
            content->leadingAnchor().constraint(card->containerView->leadingAnchor()),
            content->trailingAnchor().constraint(card->containerView->trailingAnchor()),
            content->topAnchor().constraint(card->containerView->topAnchor()),
            content->bottomAnchor().constraint(card->containerView->bottomAnchor()),
        });
        // Keeps the screen underneath in place, so it shows through the half-transparent dim
        // layer.
        card->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
        card->setModalTransitionStyle(ModalTransitionStyle::crossDissolve);
        present(card, true);
        return;
    }
    auto container = make<BannerAdContainerVC>();
    // This local hides the member function view() for the rest of the method.
    auto view = container->view();
    view->setBackgroundColor(Color::black());
    view->setAutoresizingMask(flexibleWidth | flexibleHeight);
    view->setFrame(navigation->view()->frame());
    container->addChild(navigation);
    view->addSubview(navigation->view());
    navigation->didMoveToParent(container.get());
    present(container, true);
}

} // namespace velmora
