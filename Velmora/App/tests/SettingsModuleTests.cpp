#include "Velmora/App/tests/AppTestSupport.hpp"
#include "Velmora/Wirelet/SettingsModule.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmora {
namespace {

TEST(SettingsModule, AnswersEverySettingsKeyButTheIdentityToken) {
    testing::LaunchHarness harness(AppSettings{true, false, "https://web.invalid/v.json"});
    auto delegate = harness.makeDelegate();
    const auto answer = SettingsModule::get(delegate->environment().wrapton);
    ASSERT_TRUE(answer);
    const auto document = nlohmann::json::parse(*answer);
    // the app's keys and the maker's libraries' keys
    EXPECT_EQ(document.at("is_torv_legal_enabled"), true);
    EXPECT_EQ(document.at("wirelet_versioning_file_url"), "https://web.invalid/v.json");
    EXPECT_EQ(document.at("__terms_of_service_version__"), "tosVersion");
    EXPECT_EQ(document.at("__encryption_key_id__"), "encryptionKeyID");
    EXPECT_EQ(document.at("is_vorbin_device"), false);
    // the identity token is in the settings, and stays out of the answer
    const auto cached = delegate->environment().wrapton.kestrin().cachedSetupResponse();
    ASSERT_TRUE(cached);
    EXPECT_TRUE(cached->settings.value<tamblin::JSONValue>("__identity__"));
    EXPECT_FALSE(document.contains("__identity__"));
}

} // namespace
} // namespace velmora
