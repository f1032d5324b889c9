/*
 * Drives the legal and consent flow through its screens in a window: taps go to the views, pump
 * lets the UI settle, and a test main loop runs the spawned work. The fixture owns the backend,
 * the analytics user info, the callback log and the window, while a Launch builds its own clients
 * on top of them. A relaunch can therefore find earlier decisions through that shared state even
 * though its state manager is new. A test starts the flow, taps its way through what is presented,
 * and runs the loop until the flow's task is done before it checks callbacks, user info and
 * reported actions.
 */
#include "libs/legal/Implementation/LegalAcceptanceVC.hpp"
#include "libs/legal/Implementation/TrackingConsentUI/Settings/SettingsView.hpp"
#include "libs/legal/Interface/Localizable.hpp"
#include "libs/legal/tests/ConsentTestSupport.hpp"
#include "libs/legal/tests/LegalTestSupport.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace torvlegal {
namespace {

using sys::ui::testing::pump;
using sys::ui::testing::tap;
using enum TrackerCategory;
using testing::BackendLegalState;

// One black fills the eight required colours and the two optional ones stay unset; the tests here
// look at which screens appear, not at their colours.
LegalAcceptanceConfiguration legalConfiguration() {
    const sys::ui::Color ink = sys::ui::Color::black();
    return LegalAcceptanceConfiguration(
        {ink, ink, ink, ink, ink, ink, ink, ink, std::nullopt, std::nullopt},
        LegalAcceptanceConfiguration::Fonts(), {}, LegalAcceptanceConfiguration::DefaultURL{},
        LegalAcceptanceConfiguration::DefaultURL{},
        LegalAcceptanceConfiguration::SupportedFlowKind::handleAllScreens, std::nullopt,
        std::nullopt, std::nullopt);
}

// One launch of the app: the live legal and consent clients over the shared backend and
// analytics user info.
struct Launch {
    // The manager starts from a default TrackingConsentInternalState and goes to both clients, so
    // they work on one state within a launch. A second Launch gets a new manager and has the loop,
    // backend and vesko passed in here in common with the first.
    Launch(sys::TestMainLoop& loop, testing::ScriptedBackend& backend,
           testing::UserInfoVesko& vesko)
        : manager(
              std::make_shared<TrackingConsentStateManager>(TrackingConsentInternalState{}, loop))
        , consent(makeLiveTrackingConsent(LiveTrackingConsentInputs{
              [](const sys::URL&) {}, [] { return std::optional<sys::URL>(); }, vesko.client(),
              lurkwell.client(), manager, loop}))
        , legal(live(backend.kestrin(),
                     legalStorage(testing::testPersistence(sys::UserDefaults::inMemory()),
                                  lurkwell.client().pullback(std::vector<std::string>{"legal"})),
                     vesko.client(), secretmenu::SecretMenu::noop(), lurkwell.client(), manager,
                     consent.client, loop)) {}

    // Members are initialised in this order, whatever the order of the initialiser list: consent
    // takes lurkwell and manager, and legal also takes consent.client, so moving a field up or
    // down could hand over something not yet built.
    testsupport::RecordingLurkwell lurkwell;
    std::shared_ptr<TrackingConsentStateManager> manager;
    LiveTrackingConsent consent;
    TorvLegal legal;
};

class ConsentFlowTest : public ::testing::Test {
protected:
    // The accepted and acknowledged versions are set before a Launch exists, so its clients start
    // with them in place. The window gets its root controller here because startFlow and the tests
    // present on it.
    ConsentFlowTest() {
        BackendLegalState accepted;
        accepted.lastAcceptedVersion = "2";
        accepted.lastAcknowledgedVersion = "3";
        backend.set(accepted);
        backend.receiveSetupResponse();
        window->setRootViewController(sys::ui::make<sys::ui::ViewController>());
        window->makeKeyAndVisible();
        pump();
    }
    // The windows go first, while the loop is still alive, because Application::shared() outlasts
    // the test and would keep them for the next one.
    void TearDown() override {
        sys::ui::Application::shared().removeAllWindows();
        // The observers of the launches' clients finish.
        loop.runUntilIdle();
    }

    // The three callbacks append an id and the new value to one log, so the log shows both the
    // order and the number of notifications.
    InAppTrackingConfiguration tracking() {
        std::vector<TrackingConsentClient::TrackerToRegister> trackers;
        for (const auto& [id, category] : {std::pair{"analytics.firebase", analytics},
                                           std::pair{"analytics.amplitude", analytics},
                                           std::pair{"profiling.adjust", profiling}}) {
            // The id is a pointer to a string literal, so the copy held by the callback stays
            // valid after the list of pairs is gone; the log is held through a copied shared
            // pointer.
            trackers.push_back({TrackerInfo(id, id, category, "", ""),
                                [log = callbacks, id](bool on) { log->emplace_back(id, on); }});
        }
        return {trackers,
                TrackingConsentClient::StrategyWhenAddingNewTrackers::askInsteadOfFallbackingToDeny,
                TrackingConsentClient::StandardUI{}};
    }

    // Returns while the flow is still running; the pump gives it the chance to present its first
    // screen, which the caller looks up straight away. The launch has to stay alive until the
    // handle is done, as the flow runs on its legal client.
    sys::TaskHandle<void> startFlow(Launch& launch) {
        auto handle =
            sys::spawn(loop, launch.legal.showLegalFlowIfNeeded(
                                 LegalAcceptanceNavigation{LegalAcceptanceNavigation::Modal{
                                     window->rootViewController()}},
                                 legalConfiguration(), tracking()));
        pump();
        return handle;
    }

    // Keeps just the names, so a test can compare the order of actions without their properties.
    std::vector<std::string> actions() const {
        std::vector<std::string> names;
        for (const auto& call : vesko.calls("action")) {
            names.push_back(call.name);
        }
        return names;
    }

    // Declared first because backend takes it in its constructor; it is also destroyed last, after
    // the objects that refer to it.
    sys::TestMainLoop loop;
    testing::ScriptedBackend backend{loop};
    testing::UserInfoVesko vesko;
    std::shared_ptr<testing::CallbackLog> callbacks = std::make_shared<testing::CallbackLog>();
    std::shared_ptr<sys::ui::Window> window = sys::ui::make<sys::ui::Window>();
};

TEST_F(ConsentFlowTest, FirstLaunchDecidesInTheSettingsAndARelaunchRemembers) {
    {
        // The inner scope destroys this launch and its clients before the relaunch is built.
        Launch first(loop, backend, vesko);
        auto flow = startFlow(first);
        const auto root = window->rootViewController();
        // The undecided trackers make the privacy notice due first.
        const auto legalScreen =
            std::dynamic_pointer_cast<LegalAcceptanceVC>(root->presentedViewController());
        ASSERT_TRUE(legalScreen);
        ASSERT_TRUE(tap(*legalScreen->legalView()->acceptButton));
        // The banner follows once the backend confirmed and the legal screen went away.
        loop.runUntil([&] {
            // Right after the tap the root may still present the legal screen or, for a moment,
            // nothing, so the wait asks for a screen that is both present and different.
            const auto shown = root->presentedViewController();
            return shown && shown != legalScreen;
        });
        pump();

        const auto banner = root->presentedViewController();
        const auto customize = sys::ui::testing::findViewWithText(banner->view(), "Customize");
        ASSERT_TRUE(customize);
        ASSERT_TRUE(tap(*customize));
        pump();
        // The settings are presented by the banner and not by the root, so both are still up until
        // the flow ends.
        const auto settings =
            std::dynamic_pointer_cast<SettingsViewController>(banner->presentedViewController());
        ASSERT_TRUE(settings);
        // Layout comes before cellForRow so that the rows to be tapped have their cells.
        window->layoutIfNeeded();
        const auto table = settings->rootView()->settingsTable->tableView;
        // Looks the cell up anew for each tap, so no cell is kept across a pump that might replace
        // it.
        const auto row = [&](long index) {
            return std::dynamic_pointer_cast<ExpandableCell>(table->cellForRow({0, index}));
        };
        // Profiling switched on and off again; analytics left untouched (undecided).
        ASSERT_TRUE(tap(*row(3)->toggle));
        pump();
        ASSERT_TRUE(tap(*row(3)->toggle));
        pump();
        ASSERT_TRUE(tap(*settings->rootView()->confirm));
        loop.runUntil([&] { return flow.isDone(); });

        // Confirming turns undecided into denied: the analytics trackers were never touched and
        // still get false. With exactly three entries, the profiling switch's short time at on was
        // not reported, so callbacks wait for the confirmation.
        EXPECT_EQ(*callbacks, (testing::CallbackLog{{"analytics.firebase", false},
                                                    {"analytics.amplitude", false},
                                                    {"profiling.adjust", false}}));
        EXPECT_EQ(*vesko.userInfo, testing::privacySettingsProperty(
                                       {{"analytics.firebase", testing::boolValue(false)},
                                        {"analytics.amplitude", testing::boolValue(false)},
                                        {"profiling.adjust", testing::boolValue(false)}}));
        // The two switch taps add no action of their own; the update is reported after the done
        // tap.
        EXPECT_EQ(actions(),
                  (std::vector<std::string>{"legal_screen_displayed", "legal_screen_accepted",
                                            "privacy_banner_displayed", "privacy_banner_customize",
                                            "privacy_settings_displayed", "privacy_settings_done",
                                            "privacy_settings_updated"}));
        EXPECT_EQ(root->presentedViewController(), nullptr);
        const auto state = testing::runOnLoop(loop, first.consent.client.cachedState());
        ASSERT_TRUE(state);
        EXPECT_FALSE(state->showsBanner());
    }
    // Emptied so that the three entries counted below can come from the relaunch alone.
    callbacks->clear();
    Launch relaunch(loop, backend, vesko);
    auto flow = startFlow(relaunch);
    loop.runUntil([&] { return flow.isDone(); });
    // No tap is needed this time: the flow ends by itself with nothing presented, yet the three
    // trackers are told their setting again, since a new launch has to set them up.
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
    EXPECT_EQ(callbacks->size(), 3u);
}

// With no trackers registered, the live client and the noop client both have to give a screen with
// a title and a working close button.
TEST_F(ConsentFlowTest, SettingsBeforeAnyStartShowAnInformationScreen) {
    Launch launch(loop, backend, vesko);
    for (const TrackingConsentClient& client :
         {launch.consent.client, TrackingConsentClient::noop()}) {
        std::vector<TrackingConsentClient::ViewControllerPointer> dismissed;
        const auto screen =
            client.showSettingsUI([&dismissed](TrackingConsentClient::ViewControllerPointer shown) {
                dismissed.push_back(shown);
            });
        window->rootViewController()->present(screen, false);
        pump();
        window->layoutIfNeeded();
        EXPECT_TRUE(sys::ui::testing::findViewWithText(screen->view(),
                                                       Localizable::PrivacySettings::title()));
        ASSERT_TRUE(tap(*sys::ui::testing::findViewWithText(
            screen->view(), Localizable::PrivacySettings::close())));
        // Close passes the screen to the callback once and leaves the dismissal to the caller, so
        // the test dismisses it itself before the next client presents on the same root.
        EXPECT_EQ(dismissed, std::vector{screen});
        window->rootViewController()->dismiss(false);
        pump();
    }
}

} // namespace
} // namespace torvlegal
