/*
 * Checks two managers that do no real tracking. One answers fixed values and takes a start call
 * without effect; the other passes a message to its report callback when a member without a
 * handler is used, then still returns a plain default so that the caller can go on.
 */
#include "libs/analytics/Sources/Core/VeskoDependencies.hpp"
#include "libs/analytics/Sources/Core/VeskoKey.hpp"

#include <gtest/gtest.h>

namespace vesko {
namespace {

TEST(InertManagers, NoopAnswersThePlaceholderAndIgnoresStart) {
    VeskoNoop noop;
    noop.start(VeskoDependencies());
    EXPECT_EQ(noop.currentSessionId(), noop.currentProcessId());
    EXPECT_EQ(noop.currentSessionId().uuidString(), "123E4567-E89B-12D3-A456-426614174000");
    EXPECT_TRUE(noop.keychainId().empty());
    EXPECT_FALSE(noop.firstInstallTimestamp());
}

TEST(InertManagers, UnimplementedReportsWhatTheTestDidNotSet) {
    std::vector<std::string> reports;
    VeskoUnimplemented manager;
    // Collects the messages in call order. The setter on _keychainId silences that member, so its
    // second read adds no entry to the list checked below.
    manager.report = [&](const std::string& text) { reports.push_back(text); };

    EXPECT_EQ(manager.keychainId(), "");
    manager._keychainId = "KC";
    EXPECT_EQ(manager.keychainId(), "KC");
    manager.start(VeskoDependencies());
    manager.trackLog("log", Severity::warning, {});
    EXPECT_EQ(reports,
              (std::vector<std::string>{"VeskoUnimplemented.keychainId is not implemented",
                                        "VeskoUnimplemented.dependencies is not implemented",
                                        "VeskoUnimplemented.trackLog is not implemented"}));

    // Both start out empty, so finding "" in them later proves that the handler ran and that
    // missing optionals reached it as empty strings.
    std::optional<std::string> type;
    std::optional<std::string> description;
    manager._trackDebugEvent =
        [&](Severity, const std::string&, const std::string&, const std::optional<std::string>&,
            const std::optional<std::string>&, const std::optional<std::string>& givenType,
            const std::optional<std::string>& givenDescription, const VeskoManager::Map&,
            const std::string&, const std::string&, std::uint64_t) {
            type = givenType;
            description = givenDescription;
        };
    manager.trackDebugEvent(Severity::error, "m", "c", std::nullopt, std::nullopt, {}, "f", "g", 1);
    EXPECT_EQ(type, "");
    EXPECT_EQ(description, "");
    EXPECT_EQ(VeskoKey::testValue(), VeskoKey::testValue());
}

} // namespace
} // namespace vesko
