#include "libs/analytics/Sources/Core/VeskoDependencies.hpp"

#include <gtest/gtest.h>

namespace vesko {
namespace {

TEST(VeskoEndpointsTest, OnlyAnAppStoreBuildUsesProduction) {
    using Environment = qbundle::QBundle::Environment;
    const auto& endpoints = VeskoEndpoints::defaultEndpoints();
    EXPECT_EQ(endpoints.production.absoluteString(), "https://analytics.vesko.example/v4/events");
    for (const auto environment : {Environment::debug, Environment::testFlight}) {
        EXPECT_TRUE(VeskoEndpoints::isTestEnvironment(environment));
        EXPECT_EQ(endpoints.url(environment), endpoints.staging);
    }
    EXPECT_FALSE(VeskoEndpoints::isTestEnvironment(Environment::appStore));
    EXPECT_EQ(endpoints.url(Environment::appStore), endpoints.production);
    EXPECT_EQ(VeskoDependencies().veskoVersion, "iOS-4.0.0");
    EXPECT_TRUE(VeskoDependencies().secondaryURLs.empty());
    EXPECT_NE(VeskoDependencies().uuidProvider(), VeskoDependencies().uuidProvider());
}

} // namespace
} // namespace vesko
