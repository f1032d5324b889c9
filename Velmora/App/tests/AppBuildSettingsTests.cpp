/*
 * Checks how the build settings are put together from a JSON file, from the build alone and from
 * the command line. The first test writes one configuration after another to the same temporary
 * file, has fromFile read each and compares the fields, then feeds in malformed documents that
 * must throw. The other two check that the build's own addresses stay on reserved names or
 * localhost, and that a --config argument names the file to read.
 */
#include "Velmora/App/AppBuildSettings.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(AppBuildSettings, ReadsTheBackendAndAuthorityOfTheServicesConfiguration) {
    sys::testing::TemporaryFolder folder;
    // Each call overwrites the same app.json, so a returned path is good only until the next
    // write. The stream is a temporary that closes at the end of its statement, which puts the
    // text on disk before fromFile opens it.
    const auto write = [&](const std::string& text) {
        const auto file = folder.path() / "app.json";
        std::ofstream(file) << text;
        return file;
    };
    const auto settings = AppBuildSettings::fromFile(write(
        R"({"caFile": "/data/ca.pem", "baseURLs": {"backend": "https://127.0.0.1:4443/backend/",
            "answers": "https://127.0.0.1:4443/answers/", "ads": "http://127.0.0.1:4450",
            "appServer": "https://127.0.0.1:4443/app",
            "articleSource": "https://127.0.0.1:4443/app/source",
            "encyclopedia": "https://127.0.0.1:4443",
            "analytics": "http://127.0.0.1:4460", "diagnostics": "http://127.0.0.1:4470"},
            "keys": {"answerAppId": "k", "webAppSignaturePublicKey": "MCowBQYDK2VwAyEA",
                     "analyticsWicketKey": "shared-by-the-services"},
            "cameraPhotos": "/data/photos", "photoLibrary": "/data/library"})"));
    EXPECT_EQ(settings.productionBackendURL.absoluteString(), "https://127.0.0.1:4443/backend/");
    // The single appServer entry feeds both the article and the quiz address.
    EXPECT_EQ(settings.articlesBaseURL.absoluteString(), "https://127.0.0.1:4443/app");
    EXPECT_EQ(settings.quizServerBaseURL.absoluteString(), "https://127.0.0.1:4443/app");
    EXPECT_EQ(settings.articleSourceWebsite.absoluteString(), "https://127.0.0.1:4443/app/source");
    ASSERT_TRUE(settings.encyclopediaSite);
    EXPECT_EQ(settings.encyclopediaSite->absoluteString(), "https://127.0.0.1:4443");
    // An empty object is a valid configuration: the encyclopedia address stays unset, while the
    // article address falls back to its default.
    EXPECT_FALSE(AppBuildSettings::fromFile(write("{}")).encyclopediaSite);
    EXPECT_EQ(AppBuildSettings::fromFile(write("{}")).articlesBaseURL,
              AppBuildSettings::defaultArticlesBaseURL());
    EXPECT_EQ(settings.caFile, std::filesystem::path("/data/ca.pem"));
    // The document above gives no store identifier, so this one has to come from the build.
    EXPECT_EQ(settings.appStoreID, AppBuildSettings::fromBuild().appStoreID);
    ASSERT_TRUE(settings.adServerURL);
    EXPECT_EQ(settings.adServerURL->absoluteString(), "http://127.0.0.1:4450");
    EXPECT_FALSE(AppBuildSettings::fromFile(write("{}")).adServerURL);
    EXPECT_EQ(settings.cameraPhotos, std::filesystem::path("/data/photos"));
    EXPECT_EQ(settings.photoLibrary, std::filesystem::path("/data/library"));
    EXPECT_EQ(settings.webAppSignaturePublicKey, "MCowBQYDK2VwAyEA");
    EXPECT_EQ(AppBuildSettings::fromFile(write("{}")).webAppSignaturePublicKey,
              AppBuildSettings::fromBuild().webAppSignaturePublicKey);

    EXPECT_EQ(settings.analyticsBaseURL.absoluteString(), "http://127.0.0.1:4460");
    EXPECT_EQ(settings.diagnosticsBaseURL.absoluteString(), "http://127.0.0.1:4470");
    EXPECT_EQ(settings.analyticsSigningKey, "shared-by-the-services");
    EXPECT_EQ(AppBuildSettings::fromFile(write("{}")).analyticsSigningKey,
              AppBuildSettings::defaultAnalyticsSigningKey());

    // Each text breaks one thing: the JSON itself, a container that should be an object, a value
    // of the wrong type, or an address without a scheme such as "relative/path". A bad value must
    // throw and not fall back to a default the way a missing one does.
    for (const char* bad :
         {"[]", "not json", R"({"baseURLs": []})", R"({"baseURLs": {"backend": 5}})",
          R"({"baseURLs": {"backend": "relative/path"}})", R"({"baseURLs": {"ads": "ads/"}})",
          R"({"cameraPhotos": 1})", R"({"baseURLs": {"appServer": "app"}})",
          R"({"baseURLs": {"articleSource": 1}})", R"({"keys": []})",
          R"({"keys": {"webAppSignaturePublicKey": 7}})", R"({"baseURLs": {"analytics": "a"}})",
          R"({"baseURLs": {"diagnostics": 2}})", R"({"baseURLs": {"encyclopedia": "w"}})",
          R"({"keys": {"analyticsWicketKey": 1}})"}) {
        EXPECT_THROW(AppBuildSettings::fromFile(write(bad)), AppConfigurationError) << bad;
    }
    // A named file that does not exist is an error as well, unlike an empty object.
    EXPECT_THROW(AppBuildSettings::fromFile(folder.path() / "missing.json"), AppConfigurationError);
}

// A build without settings of its own sends nothing anywhere: every service it would talk to
// is under a name reserved never to resolve.
TEST(AppBuildSettings, TheBuildsOwnServicesAreReservedNames) {
    const auto settings = AppBuildSettings::fromBuild();
    for (const auto& url :
         {settings.productionBackendURL, settings.analyticsBaseURL, settings.diagnosticsBaseURL,
          settings.articlesBaseURL, settings.quizServerBaseURL, settings.articleSourceWebsite}) {
        // A URL without a host becomes the empty text, which matches neither condition and so
        // fails the check.
        const auto host = url.host().value_or("");
        EXPECT_TRUE(host.ends_with(".invalid") || host == "localhost") << url.absoluteString();
    }
}

TEST(AppBuildSettings, TheCommandLineNamesTheFileBeforeTheEnvironment) {
    const char* argv[] = {"velmora", "--config", "/tmp/a.json"};
    EXPECT_EQ(AppBuildSettings::configurationFile(3, argv), std::filesystem::path("/tmp/a.json"));
    // Cleared so that a value from the shell running the tests cannot supply a file. With a count
    // of 1 only the program name may be read, so the --config pair still in argv has to be
    // ignored.
    unsetenv(AppBuildSettings::configurationFileSetting);
    EXPECT_FALSE(AppBuildSettings::configurationFile(1, argv));
}

} // namespace
} // namespace velmora
