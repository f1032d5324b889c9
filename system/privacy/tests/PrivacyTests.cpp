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
    identifiers.set_advertising_identifier("6F1C2B3A-0000-4000-8000-00000000ABCD");

    EXPECT_EQ(identifiers.advertisingIdentifier(), DeviceIdentifiers::zeroIdentifier);
    tracking.set_status(TrackingAuthorization::authorized);
    EXPECT_EQ(identifiers.advertisingIdentifier(), "6F1C2B3A-0000-4000-8000-00000000ABCD");
    tracking.set_status(TrackingAuthorization::denied);
    tracking.set_available(false);
    EXPECT_EQ(identifiers.advertisingIdentifier(), "6F1C2B3A-0000-4000-8000-00000000ABCD");
}

TEST(DeviceIdentifiers, TheVendorIdentifierIsAbsentUntilConfigured) {
    TrackingAuthorization tracking;
    DeviceIdentifiers identifiers(tracking);
    EXPECT_EQ(identifiers.identifierForVendor(), std::nullopt);
    identifiers.set_identifier_for_vendor("0A1B2C3D-0000-4000-8000-000000000001");
    EXPECT_EQ(identifiers.identifierForVendor(), "0A1B2C3D-0000-4000-8000-000000000001");
}

} // namespace
