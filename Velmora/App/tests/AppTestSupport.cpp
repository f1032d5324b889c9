/*
 * Builds the environment the launch tests run in. The constructor clears the process-wide user
 * interface and notification state, writes a platform configuration, and makes the device, the
 * platforms and the onboarding; makeDelegate joins these with the client from wrapton() and
 * installs the delegate on the shared application. The fakes write to one shared event log, so a
 * test can compare the order of events across them. Tests move the start-up along by publishing
 * setup states, and the destructor does the same to finish a task that is still waiting.
 */
#include "Velmora/App/tests/AppTestSupport.hpp"

#include "Velmora/App/AppFlow.hpp"
#include "Velmora/Onboarding/OnboardingAnimationViewController.hpp"
#include "Velmora/Onboarding/OnboardingPermissionScreens.hpp"
#include "system/ui/Storyboard.hpp"

namespace velmora::testing {

namespace {

constexpr const char* platformConfiguration = R"({"platforms":{"appstore":{"configs":{
    "firebase":{"googleAppID":"app-id","gcmSenderID":"sender","apiKey":"api"}}}}})";

// Finishes with an answer at once, so the tracking step does not wait for a system prompt.
sys::Task<torvusertracking::AuthorizationStatus> answered() {
    co_return torvusertracking::AuthorizationStatus::authorized;
}

} // namespace

LaunchHarness::LaunchHarness(AppSettings settings)
    : settings(std::move(settings))
    , state(std::make_shared<wrapton::StateManager>(
          wrapton::StateManager::liveStorage(sys::UserDefaults::inMemory()))) {
    // Storyboards, windows and the notification centre are shared by the whole process, so what an
    // earlier test left is dropped first. Registration has to follow removeAll, which would
    // otherwise wipe the app's own storyboards.
    sys::ui::Storyboard::removeAll();
    registerAppStoryboards();
    sys::ui::Application::shared().removeAllWindows();
    notificationCenter.reset();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // platforms are given the folder.
    std::ofstream(folder.path() / tilvane::Platforms::configurationResourceName)
        << platformConfiguration;
    tilvane::DeviceProfile profile;
    profile.modelIdentifier = "iPhone13,3";
    // Has to be made before the platforms, which are handed *device_; the pointer is null until
    // here.
    device_ = std::make_unique<tilvane::Device>(
        profile,
        tilvane::Device::Services{store_, identifiers_, tracking_, loop, std::nullopt, {}});
    platforms = tilvane::Platforms::make(tilvane::Platforms::Services{
        folder.path(), appServices, sys::ui::Application::shared(), platformNotifications, store_,
        *device_, nullptr, nullptr, false});
    // Makes the screen for an onboarding step. It captures the harness to reach its defaults, so
    // no screen may be requested once the harness is gone. The switch has no default case, which
    // lets a compiler point out a step that was not handled; a value outside the list gives null.
    auto screenFor = [this](OnboardingStep step) -> std::shared_ptr<sys::ui::ViewController> {
        switch (step) {
        case OnboardingStep::permissionCamera:
            return sys::ui::make<OnboardingCameraPermissionVC>();
        case OnboardingStep::permissionNotifications:
            return sys::ui::make<OnboardingPushNotificationsPermisionVC>();
        case OnboardingStep::solutionAnimationSlide1:
            return sys::ui::make<OnboardingSlide1ViewController>();
        case OnboardingStep::solutionAnimationSlide2:
            return sys::ui::make<OnboardingSlide2ViewController>();
        case OnboardingStep::idfa:
            return sys::ui::make<IDFAViewController>([] { return answered(); }, defaults,
                                                     "com.test.trackingPermissionAsked");
        }
        return nullptr;
    };
    // The step list is read from the harness whenever the coordinator asks, and not copied here,
    // so a test can fill it in after construction. The completion closure holds its own pointer to
    // the log.
    onboarding = std::make_shared<OnboardingCoordinator>(OnboardingEnvironment{
        defaults, "com.test", [this] { return onboardingSteps; }, std::move(screenFor),
        [log = log] { log->add("app_onboarding_completed"); }});
}

LaunchHarness::~LaunchHarness() {
    // A start-up task still waiting for the setup ends once it is ready, so none outlives the
    // harness's fakes.
    if (auto delegate =
            std::dynamic_pointer_cast<AppDelegate>(sys::ui::Application::shared().delegate());
        delegate && delegate->startupTask()) {
        publishSetupReady();
        loop.runUntil([&] { return delegate->startupTask().isDone(); });
        // Runs what the finished task left in the queue while the fakes still exist; the members
        // are destroyed right after this body.
        loop.runUntilIdle();
    }
    // The application and the notification centre outlive the harness, so they must not keep its
    // windows or its delegate.
    sys::ui::Application::shared().removeAllWindows();
    sys::ui::Application::shared().setDelegate(nullptr);
    notificationCenter.reset();
}

// Makes the client from which the delegate gets its services. It starts from no-op services and
// replaces just the members that the tests observe. The closures hold shared pointers and copies,
// apart from a plain pointer to the process-wide notification centre, so none of them refers back
// to the harness.
AppWraptonClient LaunchHarness::wrapton() {
    wrapton::WraptonAnalytics analytics{vesko::VeskoWitness::noop(), lurkwell::Lurkwell::noop(),
                                        wrapton::Utilities::noop()};
    analytics.vesko._setProfilingTrackingConsent = [log = log](bool consent) {
        log->add(std::string("vesko.profiling=") + (consent ? "true" : "false"));
    };
    analytics.utilities.trackAppStarted = [log = log](const wrapton::Utilities::Parameters&) {
        log->add("app_started");
    };
    torvlegal::TorvLegal legal = torvlegal::TorvLegal::noop();
    legal._showLegalFlowIfNeeded =
        [log = log, calls = legalCalls](
            torvlegal::LegalAcceptanceNavigation navigation,
            torvlegal::LegalAcceptanceConfiguration configuration,
            std::optional<torvlegal::InAppTrackingConfiguration> tracking) -> sys::Task<> {
        log->add("legal.flow");
        // Another kind of navigation gives null here and is recorded with a null window. The
        // recorded flow then finishes at once, so it does not hold up the app flow behind it.
        const auto* root =
            std::get_if<torvlegal::LegalAcceptanceNavigation::Root>(&navigation.kind);
        calls->push_back(
            {root ? root->window : nullptr, std::move(configuration), std::move(tracking)});
        co_return;
    };
    const auto kestrin = kestrin::Kestrin<AppSettings>::mock(settings);
    auto* center = &notificationCenter;
    auto ran = platforms;
    return AppWraptonClient{
        [log = log, center, ran](const wrapton::WraptonConfiguration& configuration) {
            // Records what was already in place when the bootstrap started: whether the platforms
            // had run, the centre had a delegate and a window was key. A launch test compares the
            // whole text, so its wording and order have to change in both places.
            log->add(
                "bootstrap.start platformsRan=" + std::to_string(ran->flags().isRunned) +
                " centreDelegate=" + std::to_string(center->delegate() != nullptr) + " keyWindow=" +
                std::to_string(sys::ui::Application::shared().keyWindow() != nullptr) +
                " backend=" + configuration.kestrinIntegration.productionBackend.absoluteString());
        },
        [state = state] { return std::shared_ptr<wrapton::StateProvider>(state); },
        [analytics] { return analytics; },
        [] { return std::shared_ptr<torvportello::PortelloManager>(); },
        []() -> customersupport::CustomerSupport { sys::fatal("no customer support in tests"); },
        [legal] { return legal; },
        [kestrin] { return kestrin; },
        [] { return secretmenu::SecretMenu::noop(); },
        [] { return torvusernotifications::TorvUserNotifications::noop(); },
        [] { return torvusertracking::TorvUserTracking::noop(); },
    };
}

std::shared_ptr<AppDelegate> LaunchHarness::makeDelegate() {
    auto coordinator = std::make_shared<TorvSetupAndAppFlowCoordinator>(
        [log = log] { log->add("coordinator.app_started"); });
    AppWirelet wirelet{[log = log] { log->add("wirelet.expose Settings.get"); },
                       [log = log]() -> sys::Task<> {
                           log->add("wirelet.start");
                           co_return;
                       },
                       [log = log](const std::string& trigger) { log->add("wirelet." + trigger); }};
    // The backend address turns up again in the bootstrap's log line, where a launch test expects
    // it.
    AppBuildSettings build{"1234567890", *sys::URL::fromString("http://127.0.0.1:9/"), std::nullopt,
                           std::nullopt, std::nullopt};
    // The onboarding closure returns a reference but owns a shared pointer, which keeps the
    // coordinator alive as long as the environment holds the closure.
    auto delegate = std::make_shared<AppDelegate>(AppDelegateEnvironment{
        wrapton(), std::move(coordinator), std::move(wirelet), platforms, std::nullopt, build,
        &appServices, &notificationCenter, &sys::ui::Application::shared(), defaults, &adNetworks,
        [onboarding = onboarding]() -> OnboardingCoordinator& { return *onboarding; },
        [](std::shared_ptr<AppDelegate> delegate) { return runAppFlow(std::move(delegate)); }});
    sys::ui::Application::shared().setDelegate(delegate);
    return delegate;
}

void LaunchHarness::publishSetupReady() {
    state->update([](wrapton::WraptonState& value) {
        // Only this step is changed, and that is enough to end the wait of the start-up task.
        value.appSetup.stepStatuses.kestrin =
            wrapton::WraptonState::AppSetupState::StepStatus::ready();
    });
}

void LaunchHarness::publishSetupFailed() {
    // A failure does not end the wait: a test can publish this first and a ready state later, and
    // the launch then goes on.
    state->update([](wrapton::WraptonState& value) {
        value.appSetup.stepStatuses.kestrin =
            wrapton::WraptonState::AppSetupState::StepStatus::failed(
                wrapton::WraptonState::AppSetupState::AppSetupError::kestrinError(
                    std::make_exception_ptr(std::runtime_error("offline"))));
    });
}

} // namespace velmora::testing
