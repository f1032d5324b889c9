#include "libs/analytics/Sources/Core/KeyedArchive.hpp"
#include "libs/analytics/Sources/Core/UserInfo.hpp"
#include "libs/analytics/tests/AnalyticsFakes.hpp"

#include <gtest/gtest.h>

namespace vesko {
namespace {

using tamblin::JSONValue;

TEST(KeyedArchiveTest, ResolvesTheObjectGraphKeepingBooleansApartFromNumbers) {
    const auto dictionary = unarchiveKeyedDictionary(testing::testData("LegacyUserInfo.bplist"));
    ASSERT_TRUE(dictionary);
    const JSONValue::Object expected{
        {"app_version", "3.2"},
        {"experiment_P", "alpha"},
        {"experiment_Q", 2},
        {"experiment_", "empty"},
        {"flag", JSONValue::bool_(true)},
        {"ratio", 3.25},
        {"whole", 3},
        {"nothing", nullptr},
        {"list", JSONValue::array({1, "x"})},
        {"nested", JSONValue::object({{"k", "v"}})},
    };
    EXPECT_EQ(*dictionary, expected) << "the date entry has no conversion and is left out";
}

TEST(KeyedArchiveTest, RefusesWhatIsNotAWellFormedArchiveOfADictionary) {
    for (const char* name :
         {"CyclicArchive.bplist", "DanglingReference.bplist", "ArrayRoot.bplist"}) {
        EXPECT_FALSE(unarchiveKeyedDictionary(testing::testData(name))) << name;
    }
    const std::string text = "bplist00 but not really";
    EXPECT_FALSE(unarchiveKeyedDictionary(sys::Data(text.begin(), text.end())));
    EXPECT_FALSE(unarchiveKeyedDictionary({}));
}

TEST(UserInfoTest, FirstReadMigratesTheLegacyItemCollectingExperiments) {
    testing::MemorySecrets secrets;
    secrets.store->setData(testing::testData("LegacyUserInfo.bplist"),
                           storages::SecretsStorageKey<sys::Data>("LegacyUserInfo"));
    const auto info = userinfo::userInfo(*secrets.store).data;
    EXPECT_EQ(info.at("app_version"), JSONValue("3.2"));
    EXPECT_EQ(info.at("experiment"), JSONValue::object({{"P", "alpha"}, {"Q", 2}, {"", "empty"}}));
    EXPECT_FALSE(info.contains("experiment_P"));
    EXPECT_TRUE(secrets.store->data(storages::SecretsStorageKey<sys::Data>("Vesko-User-Info")));
}

TEST(UserInfoTest, StartCleanUpsAndShallowMerge) {
    testing::MemorySecrets secrets;
    EXPECT_TRUE(userinfo::userInfo(*secrets.store).data.empty());
    userinfo::updateUserInfo(*secrets.store,
                             {{"device_name", "phone"},
                              {"device", JSONValue::object({{"name", "n"}, {"type", "t"}})},
                              {"bundle_version", 204}});
    userinfo::removeDeviceNameFromUserInfo(*secrets.store);
    userinfo::convertBundleVersionToString(*secrets.store);
    auto info = userinfo::userInfo(*secrets.store).data;
    EXPECT_FALSE(info.contains("device_name"));
    EXPECT_EQ(info.at("device"), JSONValue::object({{"type", "t"}}));
    EXPECT_EQ(info.at("bundle_version"), JSONValue("204"));

    info = userinfo::updateUserInfo(
        *secrets.store, {{"device", JSONValue::object({{"x", 1}})}, {"bundle_version", 1.5}});
    EXPECT_EQ(info.at("device"), JSONValue::object({{"x", 1}}));
    userinfo::convertBundleVersionToString(*secrets.store);
    EXPECT_EQ(userinfo::userInfo(*secrets.store).data.at("bundle_version"), JSONValue("1.5"));
}

} // namespace
} // namespace vesko
