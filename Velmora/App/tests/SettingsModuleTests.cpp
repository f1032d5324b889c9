#include "Velmora/App/tests/AppTestSupport.hpp"
#include "Velmora/Wirelet/SettingsModule.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmora {
namespace {

TEST(SettingsModule, AnswersOnlyTheAppsOwnSettingsKeys) {
    testing::LaunchHarness harness(AppSettings{true, false, "https://web.invalid/v.json"});
    auto delegate = harness.makeDelegate();
    const auto answer = SettingsModule::get(delegate->environment().wrapton);
    ASSERT_TRUE(answer);
    const auto document = nlohmann::json::parse(*answer);
    EXPECT_EQ(document, nlohmann::json::parse(R"({"is_torv_legal_enabled": true,
        "is_wirelet_enabled": false, "wirelet_versioning_file_url": "https://web.invalid/v.json"})"));
}

} // namespace
} // namespace velmora
