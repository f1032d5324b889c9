/*
 * Starts the app's whole bootstrap with live clients against the local backend and waits until its
 * state reports the setup as ready. The environment swaps in test stores, a transport that accepts
 * the services' certificates and a fixed receipt; the configuration points the backend client at
 * the local address.
 */
#include "Velmora/AppSettings.hpp"
#include "libs/backend/Implementation/Networking/UrlSessionTransport.hpp"
#include "libs/bootstrap/WraptonLive.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/ScopedEnvironmentVariable.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <gtest/gtest.h>

namespace tools {
namespace {

using velmora::AppSettings;
using wrapton::WraptonConfiguration;

// The app's launch with the libraries' live clients, the backend client's requests trusting the
// services' CA, and the platform's stores in memory.
class BootstrapServiceTest : public testing::ServicesFixture {
protected:
    // This hides the base's static function of the same name, so the base has to be called by hand
    // or its setup would not run. The two statics are built once and destroyed in reverse, the
    // environment variable before the folder it names.
    static void SetUpTestSuite() {
        ServicesFixture::SetUpTestSuite();
        // the live clients keep their files under the home folder, which outlives their tasks
        static sys::testing::TemporaryFolder home;
        static sys::testing::ScopedEnvironmentVariable homeSetting("VELMORA_HOME",
                                                                   home.path().c_str());
    }

    wrapton::WraptonEnvironment<AppSettings> environment() {
        wrapton::WraptonEnvironment<AppSettings> environment{wrapton::BootstrapPlatform{
            sys::Bundle(sys::Bundle::InfoDictionary{{"CFBundleIdentifier", "com.velmora.app"},
                                                    {"CFBundleVersion", "42"}},
                        std::nullopt),
            defaults, &keychain, &sys::ui::Application::shared()}};
        // `live` copies the original factory before the assignment replaces it; calling the member
        // from inside the lambda would make it call itself without end. The lambda also holds
        // `this`, so the environment must not outlive the fixture.
        environment.factories.kestrin =
            [this, live = environment.factories.kestrin](kestrin::KestrinLiveArguments arguments) {
                arguments.transport = kestrin::urlSessionTransport(session);
                return live(std::move(arguments));
            };
        // the store's receipt is readable, so the launch asks the store nothing
        environment.receipt = {[] { return std::optional<std::string>("42"); },
                               []() -> sys::Task<bool> { co_return true; }};
        return environment;
    }

    // Hides the fixture's function of the same name, hence the qualified call for the address
    // below.
    static WraptonConfiguration configuration() {
        return WraptonConfiguration{
            std::nullopt,
            "1234567890",
            "velmora",
            WraptonConfiguration::CustomerSupportIntegration::disabled(),
            std::nullopt,
            WraptonConfiguration::KestrinIntegration::enabled(
                *sys::URL::fromString(ServicesFixture::configuration().baseURL("backend"))),
            {{}, WraptonConfiguration::DelegateStrategy::doNotSet},
            "0123456789abcdef0123456789abcdef",
            WraptonConfiguration::AnalyticsIntegration::disable(),
            std::nullopt,
        };
    }

    sys::TestMainLoop loop;
    sys::net::UrlSession session{trustingServices()};
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    // The environment keeps this store's address, so it has to live as long as the bootstrap does.
    sys::security::KeychainStore keychain;
};

TEST_F(BootstrapServiceTest, TheLaunchStartsAndBecomesReadyWithTheBackendsSetup) {
    const auto bootstrap = wrapton::live(environment());
    // start() does not wait for the setup, so readiness is awaited on the state provider before
    // the cached response is read.
    bootstrap.start(configuration());
    auto ready = sys::spawn(
        loop, bootstrap.stateProvider()->waitUntil(
                  [](const wrapton::WraptonState& state) { return state.appSetup.isReady(); }));
    loop.runUntil([&] { return ready.isDone(); });
    ready.get();
    const auto setup = bootstrap.kestrin().cachedSetupResponse();
    ASSERT_TRUE(setup.has_value());
    EXPECT_FALSE(setup->user.id.empty());
    EXPECT_TRUE(setup->settings.appSettings.isTorvLegalEnabled);
    // Lets work still queued on the loop finish while the fixture's members exist.
    loop.runUntilIdle();
}

} // namespace
} // namespace tools
