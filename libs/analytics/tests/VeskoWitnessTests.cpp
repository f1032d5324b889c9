/*
 * Checks two ready-made witnesses: noop() answers with empty or fixed values, while failing()
 * reports the name of a called field and still returns a value. The methods call function fields
 * that a test can replace one at a time.
 */
#include "libs/analytics/VeskoWitness.hpp"
#include "libs/analytics/VeskoWitnessDependency.hpp"
#include "system/sdk/dependencies/DependencyValues.hpp"

#include <gtest/gtest.h>

namespace vesko {
namespace {

// Checked at compile time: this file stops building if the key type no longer meets the concept.
static_assert(sys::sdk::DependencyKey<vesko::VeskoWitnessKey>);

TEST(VeskoWitnessNoop, AnswersEmptyValuesAndThePlaceholderIdentifiers) {
    const VeskoWitness witness = VeskoWitness::noop();
    witness.isBaselineUserDidChange(true);
    witness.trackExperimentSegmentsReceived({{"a", 1}});
    EXPECT_TRUE(witness.sessionDataVeskoValue().empty());
    EXPECT_EQ(witness.firstInstallTimestamp(), std::nullopt);
    EXPECT_EQ(witness.keychainId(), "");
    EXPECT_FALSE(witness.installedBeforeVesko());
    EXPECT_EQ(witness.currentSessionId().uuidString(), "123E4567-E89B-12D3-A456-426614174000");
    // Both identifiers are the same fixed UUID, so code run against noop() cannot tell a session
    // from a process by them.
    EXPECT_EQ(witness.currentSessionId(), witness.currentProcessId());
}

TEST(VeskoWitnessFailing, ReportsTheFieldThatWasCalledAndFieldsCanBeReplaced) {
    std::vector<std::string> reports;
    VeskoWitness witness =
        VeskoWitness::failing([&](const std::string& text) { reports.push_back(text); });
    bool flagSeen = false;
    // A replaced field no longer reports. That is why the list below holds just the other two
    // calls, in the order they were made.
    witness._isBaselineUserDidChange = [&](bool flag) { flagSeen = flag; };

    witness.isBaselineUserDidChange(true);
    witness.trackExperimentSegmentsReceived({});
    EXPECT_FALSE(witness.installedBeforeVesko());

    EXPECT_TRUE(flagSeen);
    EXPECT_EQ(reports, (std::vector<std::string>{"VeskoWitness.trackExperimentSegmentsReceived",
                                                 "VeskoWitness.installedBeforeVesko"}));
}

} // namespace
} // namespace vesko
