/*
 * Starts the container that wrapton::live returns against recording doubles and checks what each
 * factory was handed, in what order, and what gets reported afterwards. A test takes
 * environment(), changes it or the configuration where needed, passes it through make() and calls
 * start; it then reads the results from recorder. The backend's attempts wait on timers of a
 * virtual clock, so tests that need them to finish drive the loop through runUntil. Tests that
 * expect the process to stop use the same fixture under a second suite name. TearDown finishes the
 * backend work of a started container before the fixture's members go.
 */
#include "libs/bootstrap/WraptonLive.hpp"
#include "libs/bootstrap/tests/RecordingFactories.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/ScopedEnvironmentVariable.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace {

using bootstraptests::AppSettings;
using bootstraptests::RecordingFactories;
using wrapton::WraptonConfiguration;
using wrapton::WraptonState;
using StepStatus = WraptonState::AppSetupState::StepStatus;

// 32 characters, the length start insists on; a death test below shows a 16-byte key being
// refused.
const char* const persistenceKey = "0123456789abcdef0123456789abcdef";

// The initializers are positional, so their order must follow the fields of WraptonConfiguration.
// "ardeno_ios" comes back in the tests as the diagnostics' appID and as torvID elsewhere, and
// "1234567890" as the secret menu's appName. Tests that need another setting change the returned
// value.
WraptonConfiguration configuration(bool analytics) {
    return WraptonConfiguration{
        std::nullopt,
        "1234567890",
        "ardeno_ios",
        WraptonConfiguration::CustomerSupportIntegration::disabled(),
        std::nullopt,
        WraptonConfiguration::KestrinIntegration::enabled(
            *sys::URL::fromString("https://backend.example/api")),
        {{}, WraptonConfiguration::DelegateStrategy::doNotSet},
        persistenceKey,
        analytics ? WraptonConfiguration::AnalyticsIntegration::enabled("signing-key")
                  : WraptonConfiguration::AnalyticsIntegration::disable(),
        std::nullopt,
    };
}

// A bootstrap over recording factories, in-memory stores and a test main loop whose virtual
// clock paces the scripted backend's attempts.
class Bootstrap : public ::testing::Test {
protected:
    // Both locals are static, so the first test creates them and later tests in the process share
    // the one folder. The folder comes first because the setting takes its path, and statics are
    // destroyed in reverse, so the variable is restored before the folder goes.
    Bootstrap() {
        static sys::testing::TemporaryFolder home;
        static sys::testing::ScopedEnvironmentVariable homeSetting("VELMORA_HOME",
                                                                   home.path().c_str());
    }

    // Lets the backend step of a started bootstrap reach its setup response, so that no task is
    // left waiting on this test's main loop when it goes.
    void TearDown() override {
        // The backend arguments are recorded only when start gets as far as building the backend.
        // Without them there is no attempt to wait for, as in tests that never call start or call
        // it only inside a death check.
        if (!recorder.recording->kestrinArguments) {
            return;
        }
        // Some tests end with the network still down. Without this the attempts would go on
        // failing and the loop below would use up its whole virtual minute.
        recorder.backend.setNetworkUp(true);
        runUntil(
            [this] {
                // One ready provider ends the wait, which suffices as long as a test starts no
                // more than one container in its own process.
                return std::any_of(started.begin(), started.end(), [](const auto& provider) {
                    return provider->currentState().appSetup.isReady();
                });
            },
            std::chrono::minutes(1));
    }

    // A bootstrap over `environment` whose state the tear-down follows.
    wrapton::Wrapton<AppSettings> make(wrapton::WraptonEnvironment<AppSettings> environment) {
        // The provider is kept rather than the container, because the test's local container is
        // already destroyed when TearDown runs. Keeping the container here would also defeat the
        // test that needs it gone.
        auto bootstrap = wrapton::live(std::move(environment));
        started.push_back(bootstrap.stateProvider());
        return bootstrap;
    }
    std::vector<std::shared_ptr<wrapton::StateProvider>> started;

    // The lambdas capture the fixture and read its flags at each call, so a test may set a flag
    // before or after calling this. The keychain is passed by address and has to outlive whatever
    // uses the environment.
    wrapton::WraptonEnvironment<AppSettings> environment() {
        wrapton::WraptonEnvironment<AppSettings> environment{
            wrapton::BootstrapPlatform{
                sys::Bundle(sys::Bundle::InfoDictionary{{"CFBundleIdentifier", "com.velmora.app"},
                                                        {"CFBundleVersion", "42"}},
                            std::nullopt),
                defaults, &keychain, &sys::ui::Application::shared()},
            recorder.factories(),
        };
        environment.installedBefore = {[this] { return installedBefore; }};
        // The refresh is a coroutine lambda, which reaches its captured `this` through the closure
        // object. The closure must therefore stay alive until the task has finished.
        environment.receipt = {
            [this] { return receiptReadable ? std::optional<std::string>("42") : std::nullopt; },
            [this]() -> sys::Task<bool> { co_return refreshWorks; }};
        return environment;
    }

    // Runs the loop until `done`, moving the virtual clock on only while the backend's attempt
    // waits on its timer, so each attempt takes its virtual time whatever the pool's speed.
    void runUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
        // The limit is measured in virtual time, so a slow machine does not shorten it.
        const auto end = loop.now() + limit;
        while (!done() && loop.now() < end) {
            // First real work runs until the goal is met or a timer is waiting; only then does the
            // clock move, by one second. An attempt of 10 s thus takes ten passes, and `done` is
            // checked again after each one. Advancing without this wait could spend virtual time
            // before the attempt had set its timer.
            loop.runUntil([&] { return done() || loop.pending() > 0; });
            if (!done()) {
                loop.advance(std::chrono::seconds(1));
            }
        }
    }

    // Matches the last category or the one before it, so "wrapton_setup" finds an event that ends
    // in "wrapton_setup", "started". An event needs at least one category, and at least two when
    // its last one does not match, because the second test reads the element before the last.
    std::vector<lurkwell::DebugEvent> eventsNamed(const std::string& name) const {
        std::vector<lurkwell::DebugEvent> found;
        for (const auto& event : recorder.lurkwell.all()) {
            if (event.categories.back() == name || event.categories.end()[-2] == name) {
                found.push_back(event);
            }
        }
        return found;
    }

    // Declared ahead of the stores and the recorder, so it is built before them and destroyed
    // after them.
    sys::TestMainLoop loop;
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    sys::security::KeychainStore keychain;
    RecordingFactories recorder;
    // Answers given by the lambdas of environment(). As they stand, the app counts as installed
    // before, the receipt reads as "42" and a refresh would fail.
    bool installedBefore = true;
    bool receiptReadable = true;
    bool refreshWorks = false;
};

// Covers the full hand-off with analytics on: each step appears once, and values produced early
// turn up in the inputs of later clients. Customer support is disabled in this configuration, so
// it has no step.
TEST_F(Bootstrap, BuildsEveryClientOnceInOrderFromTheOnesBeforeIt) {
    std::vector<std::pair<std::string, std::string>> adjustHandOff;
    WraptonConfiguration config = configuration(true);
    config.adjustIntegration = WraptonConfiguration::AdjustIntegration{
        [&](const std::string& torvID, const std::string& keychainID) {
            adjustHandOff.emplace_back(torvID, keychainID);
        },
        [] { return std::optional<std::string>("adjust-7"); }};
    config.firebaseIntegration = WraptonConfiguration::FirebaseIntegration{
        [] { return std::optional<std::string>("fb-1"); }, {}};
    const auto bootstrap = make(environment());
    bootstrap.start(config);

    // The comparison is exact, so a missing, repeated or reordered step fails it. "vesko._start"
    // is a step of its own, after the client is built and before user tracking.
    EXPECT_EQ(recorder.steps(), (std::vector<std::string>{
                                    "portello", "lurkwell", "vesko", "vesko._start", "userTracking",
                                    "secretMenu", "userNotifications", "kestrin", "legal"}));
    const auto portello = bootstrap.portello();
    // An ASSERT, since the next check indexes the first element and must not run on an empty list.
    ASSERT_EQ(adjustHandOff.size(), 1u);
    EXPECT_EQ(adjustHandOff[0],
              std::make_pair(std::string("ardeno_ios"), portello->keychainId().id));
    // The ids returned by the two integration callbacks are readable from portello under these
    // names. "adjust-7" appears once more at the end of the test, where the backend asks for it
    // through its adjustID callback.
    EXPECT_EQ(portello->id("adjust_id")->id, "adjust-7");
    EXPECT_EQ(portello->id("firebase_app_id")->id, "fb-1");

    const auto& recording = *recorder.recording;
    const auto& diagnostics = *recording.lurkwellInputs;
    EXPECT_EQ(diagnostics.appID, "ardeno_ios");
    EXPECT_EQ(diagnostics.eventsAppID, std::nullopt);
    EXPECT_FALSE(diagnostics.userInfo.isPremium());
    EXPECT_TRUE(diagnostics.userInfo.experiments().empty());
    EXPECT_FALSE(diagnostics.shouldSendEventsWhenSetupResponseNotPresent());

    const auto& analytics = *recording.veskoDependencies;
    EXPECT_EQ(analytics.torvID, "ardeno_ios");
    EXPECT_EQ(analytics.wicketKey, "signing-key");
    // Agrees with the fixture's installedBefore, which is true unless a test changes it.
    EXPECT_TRUE(analytics.installedBeforeVesko);
    EXPECT_TRUE(analytics.syncOnSessionEnd);

    EXPECT_EQ(recording.secretMenuInputs->appName, "1234567890");
    EXPECT_EQ(recording.secretMenuInputs->activationStrategy,
              secretmenu::SecretMenu::ActivationStrategy::default_);
    EXPECT_EQ(recording.notificationsInputs->delegateStrategy,
              WraptonConfiguration::DelegateStrategy::doNotSet);
    EXPECT_TRUE(recording.notificationsInputs->presentationOptions.empty());
    EXPECT_EQ(recording.trackingPersistenceKey, persistenceKey);
    EXPECT_EQ(recording.legalPersistenceKey, persistenceKey);

    const auto& backend = *recording.kestrinArguments;
    // The configuration gives a single URL, which fills the production endpoint and leaves the
    // other two unset.
    EXPECT_EQ(backend.backendEndpoint.production, "https://backend.example/api");
    EXPECT_EQ(backend.backendEndpoint.preProduction, std::nullopt);
    EXPECT_EQ(backend.backendEndpoint.staging, std::nullopt);
    EXPECT_EQ(backend.maxDownloadSettingsRetryCount, 3);
    EXPECT_EQ(backend.persistence.storageDirectoryName, std::nullopt);
    EXPECT_EQ(backend.persistence.persistenceKey, persistenceKey);
    EXPECT_TRUE(backend.cleanupParameters.files.empty());
    EXPECT_TRUE(backend.cleanupParameters.suiteNames.empty());
    EXPECT_TRUE(backend.cleanupParameters.custom.empty());
    EXPECT_EQ(backend.torvID, "ardeno_ios");
    EXPECT_EQ(backend.adjustID(), "adjust-7");
}

// Enabling support with two addresses adds one step after "legal", the last step of the other
// configurations. The texts compared below come from defaults, since the configuration sets none
// of them.
TEST_F(Bootstrap, CustomerSupportSwitchedOnIsBuiltLastWithTheStandardTexts) {
    WraptonConfiguration config = configuration(false);
    config.customerSupportIntegration = WraptonConfiguration::CustomerSupportIntegration::enabled(
        "help@example.com", "privacy@example.com");
    const auto bootstrap = make(environment());
    bootstrap.start(config);
    EXPECT_EQ(recorder.steps().back(), "customerSupport");
    // Reading the client would stop the process if it had not been built, so the bare call is a
    // check in itself.
    bootstrap.customerSupport();
    const auto& support = recorder.recording->supportInputs->configuration;
    EXPECT_EQ(support.supportEmail, "help@example.com");
    EXPECT_EQ(support.privacyEmail, "privacy@example.com");
    EXPECT_EQ(support.fallbackAlert.title, "Can't Open The Mail Client");
    EXPECT_EQ(support.fallbackAlert.okButton, "Ok");
    EXPECT_EQ(support.fallbackAlert.copyEmailButton, "Copy E-Mail");
    // The text keeps its %@ placeholder at this point; the address has not been put in yet.
    EXPECT_EQ(support.fallbackAlert.message,
              "If you need help, don't hesitate to contact us at the following e-mail "
              "address:\n%@");
    EXPECT_EQ(support.supportSubject, "");
    EXPECT_EQ(support.privacySubject, "");
    EXPECT_TRUE(
        std::holds_alternative<customersupport::EmailRequest>(support.privacyRequestMethod()));
    EXPECT_EQ(recorder.recording->supportInputs->torvID, "ardeno_ios");
}

// Compared with the analytics run, the list lacks "lurkwell", "vesko" and "vesko._start", while
// the other steps keep their order.
TEST_F(Bootstrap, AnalyticsSwitchedOffGivesInertClientsAndStartsNothing) {
    const auto bootstrap = make(environment());
    bootstrap.start(configuration(false));
    EXPECT_EQ(recorder.steps(),
              (std::vector<std::string>{"portello", "userTracking", "secretMenu",
                                        "userNotifications", "kestrin", "legal"}));
    EXPECT_EQ(recorder.recording->kestrinArguments->adjustID(), "");
    // The accessor must still return a usable object with analytics off. The call has to go
    // through without reaching either recorder, which the two checks below confirm.
    bootstrap.analytics().utilities.trackHomePageDisplayed();
    EXPECT_TRUE(recorder.vesko.all().empty());
    EXPECT_TRUE(recorder.lurkwell.all().empty());
}

// Calls the selection function directly with the debug flag on and then off. No container is
// started, so TearDown returns at once.
TEST_F(Bootstrap, DiagnosticsReportToDevelopmentFromDebugBuildsOnly) {
    const sys::Bundle bundle(sys::Bundle::InfoDictionary{}, std::nullopt);
    EXPECT_EQ(wrapton::diagnosticsEnvironment(qbundle::QBundle(bundle, true)).baseURL(),
              lurkwell::Environment::development().baseURL());
    EXPECT_EQ(wrapton::diagnosticsEnvironment(qbundle::QBundle(bundle, false)).baseURL(),
              lurkwell::Environment::production().baseURL());
}

// The first URL after the key goes to analytics and the second to diagnostics. The analytics base
// gains "/v4/events", while the diagnostics base is passed on unchanged.
TEST_F(Bootstrap, ServicesTheSettingsNameTakeTheAnalyticsAndTheDiagnostics) {
    auto config = configuration(true);
    config.analyticsIntegration = WraptonConfiguration::AnalyticsIntegration::enabled(
        "shared-key", sys::URL::fromString("http://127.0.0.1:4100"),
        sys::URL::fromString("http://127.0.0.1:4200"));
    const auto bootstrap = make(environment());
    bootstrap.start(config);
    const auto& recording = *recorder.recording;
    // Both the inputs and the environment inside them are optional, and the next line dereferences
    // both.
    ASSERT_TRUE(recording.lurkwellInputs && recording.lurkwellInputs->environment);
    EXPECT_EQ(recording.lurkwellInputs->environment->baseURL().absoluteString(),
              "http://127.0.0.1:4200");
    ASSERT_TRUE(recording.veskoDependencies);
    EXPECT_EQ(recording.veskoDependencies->baseURL.absoluteString(),
              "http://127.0.0.1:4100/v4/events");
    EXPECT_EQ(recording.veskoDependencies->wicketKey, "shared-key");
}

using BootstrapDeathTest = Bootstrap;

// The alias reuses the fixture under a suite name ending in DeathTest, which GoogleTest runs ahead
// of other suites, before their threads exist. That matters because a death check may fork the
// process.
TEST_F(BootstrapDeathTest, ClientsReadBeforeStartStopTheAppWithTheirMessage) {
    const auto bootstrap = make(environment());
    EXPECT_EQ(bootstrap.stateProvider()->currentState(), WraptonState::initial());
    const std::vector<std::pair<std::function<void()>, std::string>> accessors = {
        {[&] { bootstrap.analytics(); }, "Analytics is still nil"},
        {[&] { bootstrap.portello(); }, "Portello is still nil"},
        {[&] { bootstrap.customerSupport(); },
         "CustomerSupport is still nil. Be sure it's enabled"},
        {[&] { bootstrap.legal(); }, "Legal is still nil"},
        {[&] { bootstrap.kestrin(); },
         "Kestrin is still nil. Be sure to call the start method first."},
        {[&] { bootstrap.secretMenu(); }, "SecretMenu is still nil"},
        {[&] { bootstrap.userNotifications(); }, "TorvUserNotifications is still nil"},
        {[&] { bootstrap.userTracking(); }, "UserTracking is still nil"},
    };
    // EXPECT_DEATH runs the call in a child process, so the parent survives and can try the next
    // accessor. The message is matched as a regular expression against the child's error output,
    // so a full stop in it matches any character.
    for (const auto& [read, message] : accessors) {
        EXPECT_DEATH(read(), message);
    }
}

TEST_F(BootstrapDeathTest, CustomerSupportSwitchedOffStaysUnbuilt) {
    const auto bootstrap = make(environment());
    bootstrap.start(configuration(false));
    // This read succeeds, which shows that start has run. The stop on the next line is therefore
    // due to support being disabled and not to a container that was never started.
    bootstrap.kestrin();
    EXPECT_DEATH(bootstrap.customerSupport(), "CustomerSupport is still nil");
}

// The container is made and started inside the death statement, so this happens in the child and
// the parent has nothing to tear down. The first message reports the key's length, 16, in place of
// its text.
TEST_F(BootstrapDeathTest, KeysThatCannotWorkStopStartUpWithoutBeingQuoted) {
    WraptonConfiguration shortKey = configuration(false);
    shortKey.persistenceKey = "secret-but-short";
    EXPECT_DEATH(make(environment()).start(shortKey),
                 "The persistence key must be 32 bytes long; the configured key has 16");
    // Built anew with the valid 32-byte persistence key, so that only the signing key can stop
    // this start.
    WraptonConfiguration noSigningKey = configuration(false);
    noSigningKey.analyticsIntegration = WraptonConfiguration::AnalyticsIntegration::enabled("");
    EXPECT_DEATH(make(environment()).start(noSigningKey), "signing key is empty");
}

TEST_F(Bootstrap, StaffAccessFollowsTheCachedSetupResponse) {
    const auto bootstrap = make(environment());
    bootstrap.start(configuration(false));
    // The callback was handed over during start but looks at the cache on each call: regular while
    // nothing is cached, then vorbin once a response is stored, with no restart in between.
    const auto check = recorder.recording->secretMenuInputs->accessLevelProvider;
    EXPECT_EQ(check(), secretmenu::AccessLevel::regular);
    recorder.backend.setCached(bootstraptests::setupResponse(true));
    EXPECT_EQ(check(), secretmenu::AccessLevel::vorbin);
}

TEST_F(Bootstrap, StaffCheckAnswersRegularOnceTheContainerIsGone) {
    std::function<secretmenu::AccessLevel()> check;
    {
        // The inner scope destroys the container while `check` lives on. The cached response that
        // gave vorbin is still in the backend, so the last answer shows that the callback copes
        // with a missing container and does not keep it alive.
        const auto bootstrap = make(environment());
        bootstrap.start(configuration(false));
        recorder.backend.setCached(bootstraptests::setupResponse(true));
        check = recorder.recording->secretMenuInputs->accessLevelProvider;
        EXPECT_EQ(check(), secretmenu::AccessLevel::vorbin);
    }
    EXPECT_EQ(check(), secretmenu::AccessLevel::regular);
}

TEST_F(Bootstrap, ASuccessfulSetupIsReportedStartedAndCompletedUnderOneID) {
    // Set before start, so that the first attempt can already succeed.
    recorder.backend.setNetworkUp(true);
    const auto bootstrap = make(environment());
    bootstrap.start(configuration(true));
    const auto provider = bootstrap.stateProvider();
    // Waits for the pair of events. "wrapton_setup" is their second-to-last category, which is why
    // eventsNamed finds both the started and the finished one.
    runUntil([&] { return eventsNamed("wrapton_setup").size() == 2; }, std::chrono::seconds(60));

    EXPECT_TRUE(provider->currentState().appSetup.isReady());
    EXPECT_EQ(recorder.vesko.actionNames(),
              (std::vector<std::string>{"app_setup_started", "app_setup_completed"}));
    const auto setup = eventsNamed("wrapton_setup");
    ASSERT_EQ(setup.size(), 2u);
    EXPECT_EQ(setup[0].categories.back(), "started");
    // The shared id is what lets a reader of the diagnostics pair an outcome with its start.
    EXPECT_EQ(setup[0].info.at("failable_operation_id"), setup[1].info.at("failable_operation_id"));
    EXPECT_EQ(std::get<std::string>(setup[0].info.at("failable_operation_id").payload()).size(),
              36u);
    EXPECT_TRUE(eventsNamed("kestrin_generic_error").empty());
}

TEST_F(Bootstrap, AFailedSetupFallsBackOnTheCachedResponseOnce) {
    // The network stays down in this test, so the one attempt fails and the cached response is the
    // only way to become ready. Two analytics actions mark the end, and the attempt count of 1
    // shows that no retry follows a fallback.
    recorder.backend.setCached(bootstraptests::setupResponse());
    const auto bootstrap = make(environment());
    bootstrap.start(configuration(true));
    runUntil([&] { return recorder.vesko.actionNames().size() == 2; }, std::chrono::seconds(60));
    EXPECT_TRUE(bootstrap.stateProvider()->currentState().appSetup.isReady());
    EXPECT_EQ(eventsNamed("kestrin_request_failed_fallback_on_cached_response").size(), 1u);
    EXPECT_EQ(recorder.backend.state->attempts, 1);
}

// With neither network nor cache there is nothing to fall back on, so attempts repeat. The
// six-minute limit leaves a minute to spare over the 30 × 10 s = 300 s they need.
TEST_F(Bootstrap, AnOfflineFirstLaunchRetriesWithoutPilingUpReportsUntilTheNetworkReturns) {
    const auto bootstrap = make(environment());
    bootstrap.start(configuration(true));
    const auto provider = bootstrap.stateProvider();
    // Attempts take 10 s each: in 5 minutes 30 attempts fail, reported 5 times.
    runUntil([&] { return recorder.backend.state->attempts >= 30; }, std::chrono::minutes(6));
    const auto status = provider->currentState().appSetup.status();
    EXPECT_EQ(status.statusCase, WraptonState::AppSetupState::AppSetupStatus::Case::failed);
    const auto reports = eventsNamed("kestrin_generic_error");
    ASSERT_EQ(reports.size(), 5u);
    // The first failure is reported by itself, with a count of 1. The second report carries 6, so
    // failures are gathered between reports and not sent one by one.
    EXPECT_EQ(reports[0].info.at("failed_attempts"), tamblin::JSONValue(1));
    EXPECT_EQ(reports[1].info.at("failed_attempts"), tamblin::JSONValue(6));
    // Retries belong to the same setup: no second start is logged, and no completion while it is
    // still failing.
    EXPECT_EQ(recorder.vesko.actionNames(), std::vector<std::string>{"app_setup_started"});

    // Start is not called again; the retries already under way have to notice the network and
    // finish the setup.
    recorder.backend.setNetworkUp(true);
    runUntil([&] { return recorder.vesko.actionNames().size() == 2; }, std::chrono::seconds(60));
    EXPECT_TRUE(provider->currentState().appSetup.isReady());
}

TEST_F(Bootstrap, ASecondStartChangesNothing) {
    const auto bootstrap = make(environment());
    bootstrap.start(configuration(false));
    // Taken as a copy before the second start, so that steps added by it would show up as a
    // difference.
    const auto steps = recorder.steps();
    bootstrap.start(configuration(false));
    EXPECT_EQ(recorder.steps(), steps);
}

TEST_F(Bootstrap, AnUnreadableReceiptIsRefreshedOnceAndReported) {
    receiptReadable = false;
    refreshWorks = false;
    const auto bootstrap = make(environment());
    bootstrap.start(configuration(true));
    // Uses the loop directly and not the fixture's runUntil, because this path needs no virtual
    // time to pass. By the time the awaited event is recorded, the two events counted below are
    // expected to be there as well.
    loop.runUntil([&] { return !eventsNamed("started_without_receipt").empty(); });
    EXPECT_EQ(eventsNamed("cannot_read_receipt").size(), 1u);
    EXPECT_EQ(eventsNamed("cannot_read_receipt")[0].severity,
              lurkwell::DebugEvent::Severity::error);
    EXPECT_EQ(eventsNamed("receipt_refresh_failed").size(), 1u);
}

TEST_F(Bootstrap, AFlagThatChangesOnceTheReceiptReadsIsReported) {
    receiptReadable = false;
    refreshWorks = true;
    auto env = environment();
    // The first read fails and each later one gives "31", which imitates a refresh that makes the
    // receipt readable.
    int reads = 0;
    env.receipt.read = [&reads]() -> std::optional<std::string> {
        return ++reads > 1 ? std::optional<std::string>("31") : std::nullopt;
    };
    // The flag changes in step with the receipt: false on the first call, true from the second.
    // That difference is what has to be reported as a change.
    int calls = 0;
    env.installedBefore = {[&calls] { return ++calls > 1; }};
    const auto bootstrap = make(std::move(env));
    bootstrap.start(configuration(true));
    loop.runUntil([&] { return !eventsNamed("install_before_vesko_changed").empty(); });
    const auto changed = eventsNamed("install_before_vesko_changed");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].info.at("new_installed_before_vesko"), tamblin::JSONValue::bool_(true));
    // One matching call is enough, wherever it stands among the recorded ones. The kind is tested
    // first, so the key is looked up only in "userInfo" calls.
    bool userInfoUpdated = false;
    for (const auto& call : recorder.vesko.all()) {
        userInfoUpdated |= call.kind == "userInfo" && call.info.at("installed_before_vesko") ==
                                                          tamblin::JSONValue::bool_(true);
    }
    EXPECT_TRUE(userInfoUpdated);
    // The first failed read is still reported once, although the refresh succeeded afterwards.
    EXPECT_TRUE(eventsNamed("cannot_read_receipt").size() == 1u);
}

} // namespace
