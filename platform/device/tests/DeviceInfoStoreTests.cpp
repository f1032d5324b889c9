/*
 * Checks how DeviceInfoStore divides values between a user defaults suite and the keychain. The
 * fixture gives the store an in-memory suite and a keychain store, and the tests inspect both
 * sides directly as well as through the store. That shows which fields go to both places, which to
 * one, and what a read brings back once the suite has lost its copy.
 */
#include "platform/device/DeviceInfoStore.hpp"

#include <gtest/gtest.h>

namespace tilvane {
namespace {

using Case = InfoField::Case;

class DeviceInfoStoreTest : public ::testing::Test {
protected:
    // Reads the keychain directly, under the service name the store was built with. A failed
    // lookup and a success without data both give nullopt.
    std::optional<std::string> keychainItem(const std::string& key) {
        sys::security::KeychainAttributes query;
        query.service = "app.id";
        query.account = key;
        query.returnData = true;
        std::optional<sys::Data> data;
        if (keychain_.copyMatching(query, data) != sys::security::status::success || !data) {
            return std::nullopt;
        }
        return sys::stringFromData(*data);
    }

    sys::security::KeychainStore keychain_;
    sys::UserDefaults suite_ = sys::UserDefaults::inMemory();
    // Stays after the suite and the keychain: members are built in declaration order and this one
    // is built from both.
    DeviceInfoStore store_{suite_, keychain_, "app.id"};
};

TEST_F(DeviceInfoStoreTest, KeyTextsAreExact) {
    // Keys name stored entries, so the spelling is pinned as it stands; a changed letter would
    // look up a different entry.
    EXPECT_EQ(InfoField(Case::authData).key(), "autentication_data");
    EXPECT_EQ(InfoField(Case::geoip2Region).key(), "GEOIP2-ISO-REGION");
    EXPECT_EQ(InfoField(Case::marlowTrackIDs).key(), "marlowTrackIDs");
    EXPECT_EQ(InfoField::permission("camera").key(), "permission_camera");
    EXPECT_EQ(InfoField::permission("").key(), "permission_");
}

TEST_F(DeviceInfoStoreTest, MirrorsTextIntoTheKeychainAndRestoresTrackingIds) {
    store_.setInfo(sys::PropertyListValue("track"), Case::appTrackId);
    store_.setInfo(sys::PropertyListValue("1.0"), Case::originalAppVersion);
    store_.setInfo(sys::PropertyListValue("token"), Case::fcmToken);
    EXPECT_EQ(keychainItem("appTrackId"), "track");
    EXPECT_EQ(keychainItem("original_app_version"), "1.0");
    // The token is text as well, yet gets no keychain item, so being text is not enough to be
    // mirrored.
    EXPECT_EQ(keychainItem("fcm_token"), std::nullopt);
    EXPECT_EQ(store_.info("fcm_token"), sys::PropertyListValue("token"));

    // A reinstall empties the suite; only the two tracking ids come back from the keychain.
    suite_.removeObject("appTrackId");
    suite_.removeObject("original_app_version");
    EXPECT_EQ(store_.info<std::string>(Case::appTrackId), "track");
    // The read just before also put the id back into the suite, so this check depends on running
    // after it.
    EXPECT_EQ(suite_.string("appTrackId"), "track");
    EXPECT_EQ(store_.info<std::string>(Case::originalAppVersion), std::nullopt);

    // A number stays in the suite and leaves the keychain item; nothing removes both.
    store_.setInfo(sys::PropertyListValue(7), Case::appTrackId);
    EXPECT_EQ(keychainItem("appTrackId"), "track");
    // The suite now holds the number 7, so a text read answers nullopt and does not fall back to
    // the "track" still in the keychain.
    EXPECT_EQ(store_.info<std::string>(Case::appTrackId), std::nullopt);
    EXPECT_EQ(store_.info<std::int64_t>(Case::appTrackId), 7);
    store_.setInfo(std::nullopt, Case::appTrackId);
    EXPECT_EQ(keychainItem("appTrackId"), std::nullopt);
    EXPECT_EQ(store_.info("appTrackId"), std::nullopt);
}

TEST_F(DeviceInfoStoreTest, AuthenticationDataLivesInTheKeychainOnly) {
    // Plants an old copy under the authentication key and an unrelated entry; storing the secret
    // must remove the first and leave the second.
    suite_.set("old clear copy", "autentication_data");
    suite_.set("kept", "email");
    store_.setInfo(sys::PropertyListValue("secret"), Case::authData);
    EXPECT_EQ(suite_.object("autentication_data"), std::nullopt);
    EXPECT_EQ(suite_.string("email"), "kept");
    EXPECT_EQ(keychainItem("autentication_data"), "secret");
    EXPECT_EQ(store_.info<std::string>(Case::authData), "secret");
    store_.setInfo(std::nullopt, Case::authData);
    EXPECT_EQ(store_.info<std::string>(Case::authData), std::nullopt);
}

} // namespace
} // namespace tilvane
