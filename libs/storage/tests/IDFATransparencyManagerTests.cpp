/*
 * Checks how the tracking-authorization manager turns platform answers into statuses, and how
 * those statuses are coded as JSON. Most tests build a fake platform, set its answer or
 * availability, start a manager on it and compare the status passed to the callback with the one
 * read afterwards. The manager must be started before either call, because using it earlier ends
 * the program. The last test needs no manager and covers the status type alone.
 */
#include "libs/storage/TorvPortello/IDFATransparencyManager.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <gtest/gtest.h>

namespace {

using torvportello::IDFAAuthorizationStatus;
using torvportello::IDFATransparencyManager;
using Platform = sys::privacy::TrackingAuthorization;

IDFATransparencyManager startedOver(Platform& platform) {
    IDFATransparencyManager manager;
    manager.start(IDFATransparencyManager::Dependencies::platform(platform));
    return manager;
}

TEST(IDFATransparencyManager, ReadsAndRequestsThroughThePlatform) {
    Platform platform;
    // The answer stays hidden until a request is made: the status read just below is still
    // notDetermined, and 3 shows up as authorized only after the prompt.
    platform.setAnswer(3);
    const IDFATransparencyManager manager = startedOver(platform);
    EXPECT_EQ(manager.authorizationStatus(), IDFAAuthorizationStatus::notDetermined);

    // Empty until the callback runs, so the comparison below also fails if the callback is never
    // called or comes only after the request has returned.
    std::optional<IDFAAuthorizationStatus> answered;
    manager.requestTrackingAuthorization(
        [&](IDFAAuthorizationStatus status) { answered = status; });

    EXPECT_EQ(answered, IDFAAuthorizationStatus::authorized);
    EXPECT_EQ(manager.authorizationStatus(), IDFAAuthorizationStatus::authorized);
    EXPECT_EQ(platform.promptCount(), 1);
}

TEST(IDFATransparencyManager, AFutureStatusReadsAsDenied) {
    Platform platform;
    // 7 matches none of the four statuses. The manager falls back to denied here, while decoding
    // the same number from JSON throws, as the last test shows.
    platform.setAnswer(7);
    const IDFATransparencyManager manager = startedOver(platform);

    std::optional<IDFAAuthorizationStatus> answered;
    manager.requestTrackingAuthorization(
        [&](IDFAAuthorizationStatus status) { answered = status; });

    EXPECT_EQ(answered, IDFAAuthorizationStatus::denied);
    EXPECT_EQ(manager.authorizationStatus(), IDFAAuthorizationStatus::denied);
}

TEST(IDFATransparencyManager, ASystemWithoutTrackingAuthorisationIsAuthorisedWithoutAsking) {
    Platform platform;
    platform.setAvailable(false);
    const IDFATransparencyManager manager = startedOver(platform);

    std::optional<IDFAAuthorizationStatus> answered;
    manager.requestTrackingAuthorization(
        [&](IDFAAuthorizationStatus status) { answered = status; });

    EXPECT_EQ(answered, IDFAAuthorizationStatus::authorized);
    EXPECT_EQ(manager.authorizationStatus(), IDFAAuthorizationStatus::authorized);
    // The callback still gets its answer, but the platform's request must not be reached at all.
    EXPECT_EQ(platform.requestCount(), 0);
}

TEST(IDFATransparencyManager, StartReplacesTheDependencies) {
    IDFATransparencyManager manager;
    // The two sets answer differently, so a manager that kept the first one would report
    // restricted instead of denied.
    manager.start(
        {.trackingAuthorizationStatus = [] { return IDFAAuthorizationStatus::restricted; },
         .requestTrackingAuthorization = [](const auto&) {}});
    manager.start({.trackingAuthorizationStatus = [] { return IDFAAuthorizationStatus::denied; },
                   .requestTrackingAuthorization = [](const auto&) {}});
    EXPECT_EQ(manager.authorizationStatus(), IDFAAuthorizationStatus::denied);
}

TEST(IDFATransparencyManagerDeathTest, UseBeforeStartStopsTheProgram) {
    const IDFATransparencyManager manager;
    // The expected text is a regular expression, hence the escaped parentheses and full stop.
    EXPECT_DEATH(manager.authorizationStatus(), "Invoke start\\(_:\\) before using the manager\\.");
    EXPECT_DEATH(manager.requestTrackingAuthorization([](auto) {}),
                 "Invoke start\\(_:\\) before using the manager\\.");
}

TEST(IDFAAuthorizationStatus, CodesAsItsRawValue) {
    for (const IDFAAuthorizationStatus status :
         {IDFAAuthorizationStatus::notDetermined, IDFAAuthorizationStatus::restricted,
          IDFAAuthorizationStatus::denied, IDFAAuthorizationStatus::authorized}) {
        const std::string encoded = sys::JSONEncoder().encodeToString(status);
        // A status is encoded as a bare number, with no quotes or enclosing object.
        EXPECT_EQ(encoded, std::to_string(status.rawValue()));
        EXPECT_EQ(sys::JSONDecoder().decode<IDFAAuthorizationStatus>(encoded), status);
    }
    EXPECT_THROW(sys::JSONDecoder().decode<IDFAAuthorizationStatus>(std::string_view("7")),
                 sys::DecodingError);
    // The digit is a known raw value, but as a JSON string it is refused.
    EXPECT_THROW(sys::JSONDecoder().decode<IDFAAuthorizationStatus>(std::string_view("\"3\"")),
                 sys::DecodingError);
    EXPECT_EQ(IDFAAuthorizationStatus::fromRawValue(4), std::nullopt);
    EXPECT_EQ(IDFAAuthorizationStatus::fromRawValue(-1), std::nullopt);
}

} // namespace
