/*
 * Checks that the web app's download configuration is put together from the settings' address, the
 * page inside the bundle and the key passed in, and that none is returned when the address or the
 * page is unusable.
 */
#include "Velmora/Wirelet/AppWirelet.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(AppWirelet, TheDownloadConfigurationComesFromTheSettingsTheBundleAndTheBuild) {
    sys::testing::TemporaryFolder bundle;
    // The built-in page is looked up at dist/index.html, so it must be on disk before the call.
    std::filesystem::create_directories(bundle.path() / "dist");
    std::ofstream(bundle.path() / "dist" / "index.html") << "<html></html>";

    const auto configuration = wireletDownloadConfiguration(
        AppSettings{true, true, "https://web.example/webapp/versioning.json"}, bundle.path(),
        "MCowBQYDK2VwAyEA");
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->versioningFileURL.absoluteString(),
              "https://web.example/webapp/versioning.json");
    EXPECT_EQ(configuration->hardcodedWebAppURL.path(),
              (bundle.path() / "dist" / "index.html").string());
    EXPECT_EQ(configuration->signaturePublicKey, "MCowBQYDK2VwAyEA");

    // Without a usable versioning file URL or a built-in copy no client can be configured.
    for (const char* url : {"", "webapp/versioning.json", "not a url"}) {
        // The bundle still has its page here, so the address alone must cause the refusal.
        EXPECT_FALSE(wireletDownloadConfiguration(AppSettings{true, true, url}, bundle.path(), "k"))
            << url;
    }
    // The reverse case: the address is good and only the page is missing.
    sys::testing::TemporaryFolder emptyBundle;
    EXPECT_FALSE(wireletDownloadConfiguration(AppSettings{true, true, "https://web.example/v.json"},
                                              emptyBundle.path(), "k"));
}

} // namespace
} // namespace velmora
