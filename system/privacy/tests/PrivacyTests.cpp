#include "system/privacy/CameraAuthorization.hpp"
#include "system/privacy/DeviceIdentifiers.hpp"
#include "system/privacy/TrackingAuthorization.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using sys::privacy::DeviceIdentifiers;
using sys::privacy::TrackingAuthorization;

TEST(TrackingAuthorization, PromptsOnlyWhileUndeterminedAndRecordsEveryRequest) {
    TrackingAuthorization tracking;
    tracking.setAnswer(TrackingAuthorization::authorized);
    std::vector<TrackingAuthorization::RawStatus> answers;

    tracking.request([&](auto status) { answers.push_back(status); });
    tracking.setAnswer(TrackingAuthorization::denied);
    tracking.request([&](auto status) { answers.push_back(status); });

    EXPECT_EQ(answers, (std::vector<TrackingAuthorization::RawStatus>{3, 3}));
    EXPECT_EQ(tracking.requestCount(), 2);
    EXPECT_EQ(tracking.promptCount(), 1);
}

TEST(DeviceIdentifiers, TheAdvertisingIdentifierNeedsAuthorisation) {
    TrackingAuthorization tracking;
    DeviceIdentifiers identifiers(tracking);
    const sys::UUID configured;
    identifiers.setAdvertisingIdentifier(configured);

    EXPECT_EQ(identifiers.advertisingIdentifier().uuidString(),
              "00000000-0000-0000-0000-000000000000");
    tracking.setStatus(TrackingAuthorization::authorized);
    EXPECT_EQ(identifiers.advertisingIdentifier(), configured);
    tracking.setStatus(TrackingAuthorization::denied);
    tracking.setAvailable(false);
    EXPECT_EQ(identifiers.advertisingIdentifier(), configured);
}

TEST(DeviceIdentifiers, TheVendorIdentifierIsAbsentUntilConfigured) {
    TrackingAuthorization tracking;
    DeviceIdentifiers identifiers(tracking);
    EXPECT_FALSE(identifiers.identifierForVendor());
    const sys::UUID configured;
    identifiers.setIdentifierForVendor(configured);
    EXPECT_EQ(identifiers.identifierForVendor(), configured);
}

TEST(CameraAuthorization, AKeptAnswerSurvivesTheNextLaunchAndAnythingElseInItsFileIsIgnored) {
    using Status = sys::privacy::CameraAuthorization::Status;
    auto& camera = sys::privacy::CameraAuthorization::shared();
    sys::testing::TemporaryFolder folder;
    const auto file = folder.path() / "camera";
    camera.reset();
    camera.keepIn(file);
    EXPECT_EQ(camera.status(), Status::notDetermined) << "no file yet";
    camera.requestAccess({});
    camera.reset(); // the next launch
    camera.keepIn(file);
    EXPECT_EQ(camera.status(), Status::authorized);
    EXPECT_EQ(camera.promptCount(), 0);
    camera.setStatus(Status::denied);
    camera.reset();
    camera.keepIn(file);
    EXPECT_EQ(camera.status(), Status::denied);

    std::ofstream(file) << "granted please\n";
    camera.reset();
    camera.keepIn(file);
    EXPECT_EQ(camera.status(), Status::notDetermined);
    camera.reset();
}

} // namespace
