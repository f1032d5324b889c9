/*
 * Pins down which endpoint each build environment sends to and what the default and the assembled
 * dependencies contain. App Store builds use production while debug and TestFlight builds use
 * staging, unless the endpoints are built from one base URL, which then serves all three. The last
 * test assembles a set through make() inside a temporary home and inspects the identifiers and
 * fields that come out.
 */
#include "libs/analytics/Sources/Core/VeskoDependencies.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace vesko {
namespace {

TEST(VeskoEndpointsTest, OnlyAnAppStoreBuildUsesProduction) {
    using Environment = qbundle::QBundle::Environment;
    const auto& endpoints = VeskoEndpoints::defaultEndpoints();
    EXPECT_EQ(endpoints.production.absoluteString(), "https://analytics.vesko.invalid/v4/events");
    for (const auto environment : {Environment::debug, Environment::testFlight}) {
        EXPECT_TRUE(VeskoEndpoints::isTestEnvironment(environment));
        EXPECT_EQ(endpoints.url(environment), endpoints.staging);
    }
    EXPECT_FALSE(VeskoEndpoints::isTestEnvironment(Environment::appStore));
    EXPECT_EQ(endpoints.url(Environment::appStore), endpoints.production);
    EXPECT_EQ(VeskoDependencies().veskoVersion, "iOS-4.0.0");
    EXPECT_TRUE(VeskoDependencies().secondaryURLs.empty());
    // The default provider has to give a new identifier on each call, not a constant.
    EXPECT_NE(VeskoDependencies().uuidProvider(), VeskoDependencies().uuidProvider());
}

TEST(VeskoEndpointsTest, ABaseURLOfTheSettingsServesEveryBuild) {
    using Environment = qbundle::QBundle::Environment;
    // A trailing slash on the base must not change the result or leave a double slash before the
    // path.
    for (const char* base : {"http://127.0.0.1:4040", "http://127.0.0.1:4040/"}) {
        const auto endpoints = VeskoEndpoints::at(*sys::URL::fromString(base));
        for (const auto environment :
             {Environment::debug, Environment::testFlight, Environment::appStore}) {
            EXPECT_EQ(endpoints.url(environment).absoluteString(),
                      "http://127.0.0.1:4040/v4/events")
                << base;
        }
    }
}

TEST(VeskoDependenciesTest, TheFormWithItsOwnIdentifierManagerStartsItWithTheCallersIds) {
    // The app's stores (defaults and keychain files) in a home of the test's own.
    const sys::testing::TemporaryFolder home("vesko-dependencies-home");
    ::setenv("VELMORA_HOME", home.path().c_str(), 1);
    sys::TestMainLoop loop;
    SessionListener::ManualSessionListener listener;
    // The home variable has to be set before this call and is cleared right after it. Clearing it
    // ahead of the assertions matters, since a failed ASSERT leaves the test early and would
    // otherwise pass the variable on to later tests in the process.
    const VeskoDependencies dependencies = VeskoDependencies::make(
        true, {{"custom", [] { return std::optional<std::string>("from the app"); }}},
        VeskoEndpoints::defaultEndpoints(), listener.witness,
        BackgroundChecker{[] { return false; }}, BackgroundTaskScheduler::noop(), "torv", "key",
        lurkwell::Lurkwell::noop(), [] { return std::optional<Storefront>(); }, false);
    ::unsetenv("VELMORA_HOME");
    // ASSERT stops the test here, so the lines below never go through a null provider.
    ASSERT_NE(dependencies.idProvider, nullptr);
    const auto custom = dependencies.idProvider->id("custom");
    ASSERT_TRUE(custom.has_value());
    EXPECT_EQ(custom->id, "from the app");
    EXPECT_FALSE(dependencies.idProvider->userDefaultsId().id.empty()) << "started";
    // No notification center was passed to make(), so the process-wide default must have been
    // filled in.
    EXPECT_EQ(dependencies.notificationCenter, &sys::NotificationCenter::defaultCenter());
    EXPECT_TRUE(dependencies.installedBeforeVesko);
    EXPECT_EQ(dependencies.torvID, "torv");
    EXPECT_FALSE(dependencies.syncOnSessionEnd);
}

} // namespace
} // namespace vesko
