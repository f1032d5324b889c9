/*
 * Takes the app from the launch hand-over to a usable main screen. The legal and consent flow is
 * awaited first, then the main screen becomes the window's root and onboarding starts on it, and
 * onboarding's completion builds the tabs and may fire the "appOpen" trigger. The delegate carries
 * the state between these stages, and the later ones hold it weakly, so they end quietly once it
 * is gone.
 */
#include "Velmora/App/AppFlow.hpp"

#include "Velmora/App/AppDelegate.hpp"
#include "Velmora/App/AppTrackers.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Onboarding/OnboardingCoordinator.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/ProductName.hpp"
#include "libs/foundation/ViewHelpers.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/runtime/ThreadPool.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora {

using sys::ui::Color;

torvlegal::LegalAcceptanceConfiguration makeLegalAcceptanceConfiguration() {
    // The .0 matters: 132 / 255 in integers would be 0, while 132.0 / 255 is about 0.518. The grey
    // below is 136 per channel, slightly lighter than the palette's #808080, which is 128.
    const Color blue = Color::sRGB(0, 132.0 / 255, 1, 1);
    const Color grey = Color::sRGB(136.0 / 255, 136.0 / 255, 136.0 / 255, 1);
    torvlegal::LegalAcceptanceConfiguration::Palette palette{
        Color::black(), blue,        Color::white(), colorWithHex("#808080"),
        Color::white(), grey,        grey,           blue,
        std::nullopt,   std::nullopt};
    // The screen's backdrop is the bundle's "torv_legal_background" (none when it is missing).
    std::optional<sys::ui::Image> background;
    if (const auto image = sys::ui::imageNamed("torv_legal_background", sys::Bundle::main(),
                                               sys::ui::Screen::main().scale())) {
        background = *image;
    }
    return {palette,
            torvlegal::LegalAcceptanceConfiguration::Fonts(),
            torvlegal::LegalAcceptanceConfiguration::Images{std::move(background)},
            torvlegal::LegalAcceptanceConfiguration::DefaultURL{},
            torvlegal::LegalAcceptanceConfiguration::DefaultURL{},
            torvlegal::LegalAcceptanceConfiguration::SupportedFlowKind::handleAllScreens,
            std::string("Welcome to ") + productName,
            std::nullopt,
            std::nullopt};
}

// The delegate is passed by value because `environment` refers into it, and the frame must keep it
// alive across the co_await.
sys::Task<> runLegalAndConsentFlow(std::shared_ptr<AppDelegate> delegate) {
    const auto& environment = delegate->environment();
    if (!appSettings(environment.wrapton).isTorvLegalEnabled) {
        co_return;
    }
    std::shared_ptr<sys::ui::Window> keyWindow;
    for (const auto& window : environment.application->windows()) {
        if (window->isKeyWindow()) {
            keyWindow = window;
            break;
        }
    }
    // Without a key window there is nothing to present on, so this returns normally and runAppFlow
    // continues to the main screen.
    if (!keyWindow) {
        co_return;
    }
    const torvlegal::TorvLegal legal = environment.wrapton.legal();
    auto configuration = makeLegalAcceptanceConfiguration();
    auto tracking = makeInAppTrackingConfiguration({environment.wrapton.analytics().vesko,
                                                    environment.appServices, environment.adNetworks,
                                                    &sys::globalQueue()});
    co_await legal.showLegalFlowIfNeeded(
        torvlegal::LegalAcceptanceNavigation{torvlegal::LegalAcceptanceNavigation::Root{keyWindow}},
        std::move(configuration), std::move(tracking));
}

sys::Task<> runAppFlow(std::shared_ptr<AppDelegate> delegate) {
    co_await runLegalAndConsentFlow(delegate);
    // The awaited flow may resume on another thread, and showMainScreen touches windows, so the
    // main loop comes first.
    co_await sys::resumeOn(sys::mainLoop());
    std::weak_ptr<AppDelegate> weakDelegate = delegate;
    // This coroutine gives up its own reference before locking again: if no other owner is left,
    // the lock fails and no screen is built.
    delegate.reset();
    if (auto strong = weakDelegate.lock()) {
        showMainScreen(*strong);
    }
}

void showMainScreen(AppDelegate& delegate) {
    auto main = sys::ui::make<MainViewController>();
    // Setting mainVC also changes how the delegate treats opened notifications: from here on it no
    // longer stores local ones.
    delegate.mainVC = main;
    auto window = delegate.window();
    window->setRootViewController(main);
    window->makeKeyAndVisible();
    std::weak_ptr<AppDelegate> weakDelegate = delegate.shared_from_this();
    std::weak_ptr<MainViewController> weakMain = main;
    // The tabs are built only through this completion, so the main screen has none until
    // onboarding calls back. Both captures are weak, and if either object is gone the call does
    // nothing.
    delegate.environment().onboarding().start(main, [weakDelegate, weakMain] {
        auto strong = weakDelegate.lock();
        auto mainViewController = weakMain.lock();
        if (strong && mainViewController) {
            didFinishOnboarding(*strong, mainViewController);
        }
    });
}

void didFinishOnboarding(AppDelegate& delegate,
                         const std::shared_ptr<MainViewController>& mainViewController) {
    // The controller is published before setupTabs, so code that runs while the tabs are built can
    // already find it.
    activeMainViewController() = mainViewController;
    mainViewController->setupTabs();
    delegate.localNotificationToHandle.reset();
    const auto& environment = delegate.environment();
    auto window = delegate.window();
    // The null test must precede the dereference. The trigger needs the main screen on top and no
    // onboarding in this session: a run that showed onboarding returns here, while a later launch
    // without it goes on to the wirelet setting.
    if (!window ||
        !std::dynamic_pointer_cast<MainViewController>(tamblin::topMostViewController(*window)) ||
        environment.onboarding().onboardingShownInCurrentSession()) {
        return;
    }
    if (appSettings(environment.wrapton).isWireletEnabled) {
        environment.wirelet.evaluateTrigger("appOpen");
    }
}

} // namespace velmora
