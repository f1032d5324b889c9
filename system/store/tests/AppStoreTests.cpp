/*
 * Checks how the shared AppStore refreshes a receipt from a folder that plays the store, and that
 * its storefront follows its setting. The refresh answers through a callback, which a helper turns
 * into a plain return value. Both tests change the one shared instance, so the fixture resets it
 * after each.
 */
#include "system/store/AppStore.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <future>
#include <gtest/gtest.h>

namespace {

using sys::store::AppStore;

std::optional<std::string> refreshAndWait(const std::optional<std::filesystem::path>& target) {
    // The callback may hold the promise by reference because get() keeps this frame alive until a
    // value arrives; a callback that never ran would block the test.
    std::promise<std::optional<std::string>> done;
    AppStore::shared().refreshReceipt(
        target, [&done](std::optional<std::string> error) { done.set_value(std::move(error)); });
    return done.get_future().get();
}

class AppStoreRefresh : public ::testing::Test {
protected:
    void TearDown() override { AppStore::shared().reset(); }
    sys::testing::TemporaryFolder folder;
};

TEST_F(AppStoreRefresh, InstallsTheStoresReceiptOrSaysWhyItCannot) {
    // The folders "app" and "StoreKit" don't exist yet, so the refresh has to make them.
    const auto target = folder.path() / "app" / "StoreKit" / "receipt";
    AppStore::shared().setRefreshFolder(std::nullopt);
    EXPECT_TRUE(refreshAndWait(target).has_value()) << "no store to reach";

    const auto storeFolder = folder.path() / "store";
    std::filesystem::create_directories(storeFolder);
    AppStore::shared().setRefreshFolder(storeFolder);
    EXPECT_TRUE(refreshAndWait(target).has_value()) << "the store has no receipt";
    EXPECT_TRUE(refreshAndWait(std::nullopt).has_value()) << "no receipt location";

    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // refresh reads them.
    std::ofstream(storeFolder / "receipt") << "bytes";
    EXPECT_EQ(refreshAndWait(target), std::nullopt);
    std::ifstream installed(target);
    std::string text;
    installed >> text;
    EXPECT_EQ(text, "bytes");
    // Three failed refreshes and one successful one: failures count too.
    EXPECT_EQ(AppStore::shared().refreshCount(), 4);
}

TEST_F(AppStoreRefresh, StorefrontComesFromItsSetting) {
    AppStore::shared().setStorefront(sys::store::Storefront{"143441", "USA"});
    EXPECT_EQ(AppStore::shared().storefront(), (sys::store::Storefront{"143441", "USA"}));
    AppStore::shared().setStorefront(std::nullopt);
    EXPECT_EQ(AppStore::shared().storefront(), std::nullopt);
}

} // namespace
