#include "system/privacy/DeviceIdentifiers.hpp"
#include "system/privacy/TrackingAuthorization.hpp"

#include <gtest/gtest.h>

namespace {

using sys::privacy::DeviceIdentifiers;
using sys::privacy::TrackingAuthorization;

TEST(TrackingAuthorization, PromptsOnlyWhileUndeterminedAndRecordsEveryRequest) {
    TrackingAuthorization tracking;
    tracking.set_answer(TrackingAuthorization::authorized);
    std::vector<TrackingAuthorization::RawStatus> answers;

    tracking.request([&](auto status) { answers.push_back(status); });
    tracking.set_answer(TrackingAuthorization::denied);
    tracking.request([&](auto status) { answers.push_back(status); });

    EXPECT_EQ(answers, (std::vector<TrackingAuthorization::RawStatus>{3, 3}));
    EXPECT_EQ(tracking.request_count(), 2);
    EXPECT_EQ(tracking.prompt_count(), 1);
}

TEST(DeviceIdentifiers, TheAdvertisingIdentifierNeedsAuthorisation) {
    TrackingAuthorization tracking;
    DeviceIdentifiers identifiers(tracking);
    const sys::UUID configured;
    identifiers.set_advertising_identifier(configured);

    EXPECT_EQ(identifiers.advertisingIdentifier().uuidString(),
              "00000000-0000-0000-0000-000000000000");
    tracking.set_status(TrackingAuthorization::authorized);
    EXPECT_EQ(identifiers.advertisingIdentifier(), configured);
    tracking.set_status(TrackingAuthorization::denied);
    tracking.set_available(false);
    EXPECT_EQ(identifiers.advertisingIdentifier(), configured);
}

TEST(DeviceIdentifiers, TheVendorIdentifierIsAbsentUntilConfigured) {
    TrackingAuthorization tracking;
    DeviceIdentifiers identifiers(tracking);
    EXPECT_FALSE(identifiers.identifierForVendor());
    const sys::UUID configured;
    identifiers.set_identifier_for_vendor(configured);
    EXPECT_EQ(identifiers.identifierForVendor(), configured);
}

} // namespace
