// Draws the consent banner (standard look, default gradient header) and the privacy settings
// screen (analytics switched on and expanded, one of its trackers then switched off), both
// driven through the live consent client as a person would.
#include "tools/screens/ConsentScreens.hpp"

#include "libs/legal/Implementation/TrackingConsentClientLive.hpp"
#include "libs/legal/Implementation/TrackingConsentUI/Settings/SettingsView.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "tools/screens/CheckedScreen.hpp"

namespace {

using namespace torvlegal;

// Each screen gets a window of its own, so nothing shown for one picture carries over into the
// next.
std::shared_ptr<sys::ui::Window> consentWindow() {
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0});
    window->makeKeyAndVisible();
    return window;
}

// Builds a live client on a default-constructed state, so both screens start from the same point
// whatever was drawn before. Opening a URL does nothing here, and the other services are no-ops.
TrackingConsentClient startedClient() {
    const auto manager = std::make_shared<TrackingConsentStateManager>(
        TrackingConsentInternalState{}, sys::mainLoop());
    TrackingConsentClient client =
        makeLiveTrackingConsent(
            LiveTrackingConsentInputs{[](const sys::URL&) {},
                                      [] { return sys::URL::fromString("https://example.com/pp"); },
                                      vesko::VeskoWitness::noop(), lurkwell::Lurkwell::noop(),
                                      manager, sys::mainLoop()})
            .client;
    // The trackers' switch callbacks are empty: tapping a toggle changes the consent shown, with
    // no tracker behind it to turn on or off.
    const auto noSwitch = [](bool) {};
    client.start(
        {{TrackerInfo::firebaseAnalytics(), noSwitch},
         {TrackerInfo::amplitudeAnalytics(), noSwitch},
         {TrackerInfo::torvProfiling("Ardeno"), noSwitch},
         {TrackerInfo::adjustProfiling(), noSwitch},
         {TrackerInfo::appLovinProfiling(), noSwitch}},
        TrackingConsentClient::StrategyWhenAddingNewTrackers::askInsteadOfFallbackingToDeny,
        TrackingConsentClient::StandardUI{});
    // Lets the work queued by start finish before a caller asks for the state or the settings
    // screen.
    sys::mainLoop().runUntilIdle();
    return client;
}

// Both parameters are taken by value so that they live in the coroutine's frame: the caller passes
// a temporary client, which would be gone once the task is suspended.
sys::Task<> showBanner(TrackingConsentClient client, std::shared_ptr<sys::ui::Window> window) {
    const auto state = co_await client.cachedState();
    // The test comes before std::get, which throws when the variant holds another alternative.
    // Without a banner the window keeps no root controller.
    if (state && state->showsBanner()) {
        window->setRootViewController(
            std::get<TrackingConsentState::Banner>(state->shouldShow).makeViewController());
    }
}

} // namespace

void consentBannerScreen(const std::filesystem::path& folder) {
    const auto window = consentWindow();
    sys::spawn(sys::mainLoop(), showBanner(startedClient(), window));
    // The spawned task needs the loop to run, so the banner is in the window only after this.
    sys::mainLoop().runUntilIdle();
    saveCheckedScreen(*window, folder / "consent-banner.png");
    window->setRootViewController(nullptr);
    sys::mainLoop().runUntilIdle();
}

void privacySettingsScreen(const std::filesystem::path& folder) {
    const auto window = consentWindow();
    const auto screen =
        std::dynamic_pointer_cast<SettingsViewController>(startedClient().showSettingsUI({}));
    window->setRootViewController(screen);
    sys::mainLoop().runUntilIdle();
    window->layoutIfNeeded();
    const auto table = screen->rootView()->settingsTable->tableView;
    // The row is looked up afresh for each tap rather than kept, since a toggle or an expansion
    // may change which cell the table shows there.
    const auto analyticsRow = [&] {
        return std::dynamic_pointer_cast<ExpandableCell>(table->cellForRow({0, 2}));
    };
    sys::ui::testing::tap(*analyticsRow()->toggle);
    sys::mainLoop().runUntilIdle();
    sys::ui::testing::tap(*analyticsRow()->expandButton);
    sys::mainLoop().runUntilIdle();
    // Expanding changes what the row holds, so layout is brought up to date before a tap is aimed
    // at one of its sub-cells.
    window->layoutIfNeeded();
    // Index 1 is the second sub-cell; at() throws if the row has fewer. This tap follows the one
    // on the whole group, so the picture shows a group with one tracker switched off.
    sys::ui::testing::tap(*analyticsRow()->subCells.at(1)->toggle);
    sys::mainLoop().runUntilIdle();
    window->layoutIfNeeded();
    saveCheckedScreen(*window, folder / "privacy-settings.png");
    window->setRootViewController(nullptr);
    sys::mainLoop().runUntilIdle();
}
