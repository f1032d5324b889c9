/*
 * Follows the web app's bundles from the service to the app: raw requests fetch the versioning
 * file and check each bundle's signature and contents, then the app's own DownloadManager
 * downloads and unpacks the same builds. These tests share one running services program. The last
 * test needs none: it constructs WebAppService directly on a temporary folder, to control the
 * versions.json it reads and to see which ones it refuses.
 */
#include "libs/foundation/RunBlocking.hpp"
#include "libs/webapp/Implementation/Download/DownloadManager.hpp"
#include "libs/webapp/Implementation/Download/WebAppFolderName.hpp"
#include "system/archive/ZipExtractor.hpp"
#include "system/foundation/Base64.hpp"
#include "system/security/Ed25519PublicKey.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "tools/services/WebAppService.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace tools {
namespace {

/// Whether `signature` (Base64) is the Ed25519 signature of `bytes` by `publicKey` (Base64 of
/// the DER SubjectPublicKeyInfo, whose last 32 bytes are the key).
bool verifies(const std::string& publicKey, const std::string& signature,
              const std::string& bytes) {
    const auto der = sys::dataFromBase64(publicKey);
    const auto signatureBytes = sys::dataFromBase64(signature);
    // The length check also keeps the step back of 32 bytes from the end inside the data: 44 bytes
    // are a 12-byte header and the key.
    if (!der || !signatureBytes || der->size() != 44) {
        return false;
    }
    return sys::security::Ed25519PublicKey::fromRawRepresentation(
               sys::Data(der->end() - 32, der->end()))
        .isValidSignature(*signatureBytes, sys::dataFromString(bytes));
}

// Reads in binary mode, since signatures cover the exact bytes. A file that can't be opened gives
// an empty string.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process-wide trust isn't needed here, as the download manager accepts sessions that already
// trust the CA.
class WebAppServiceTest : public testing::ServicesFixture {};

TEST_F(WebAppServiceTest, TheVersioningFileNamesSignedBundlesOfTheDemo) {
    const auto reply = client()->Get(pathOf("webAppVersioningFile"));
    ASSERT_TRUE(reply);
    const auto file = nlohmann::json::parse(reply->body);
    EXPECT_EQ(file["latest"]["build_native"], "latest");
    ASSERT_EQ(file["freezes"].size(), 1u);
    EXPECT_EQ(file["freezes"][0]["build_native"], 0);
    const auto& key = configuration().key("webAppSignaturePublicKey");
    // Base64 writes 4 characters for every 3 bytes, so the 44-byte key takes 15 groups, or 60
    // characters.
    EXPECT_EQ(key.size(), 60u);

    const sys::testing::TemporaryFolder folder;
    // The expected text keeps its quotation marks because it is searched for with them in
    // build.js; it also names the folder to unpack into, so the two builds don't mix.
    for (const auto& [build, expected] :
         {std::pair{file["latest"], "\"latest\""}, std::pair{file["freezes"][0], "\"freeze 1\""}}) {
        // The build's address is absolute, while the client is already bound to the host and takes
        // only a path.
        const auto bundle = client()->Get(pathOfURL(build["build_url"]));
        ASSERT_TRUE(bundle);
        EXPECT_TRUE(verifies(key, build["signature"], bundle->body));
        // One added byte must break the signature, which shows that the check above depends on the
        // contents.
        EXPECT_FALSE(verifies(key, build["signature"], bundle->body + " "));

        const auto archive = folder.path() / "bundle.zip";
        // The temporary stream closes at the end of this statement, so the archive is fully
        // written before it is extracted. Truncating lets the second build reuse the file.
        std::ofstream(archive, std::ios::binary | std::ios::trunc) << bundle->body;
        const auto unpacked = folder.path() / expected;
        sys::archive::extractZipArchive(archive, unpacked);
        EXPECT_TRUE(std::filesystem::is_regular_file(unpacked / "index.html"));
        EXPECT_NE(fileText(unpacked / "js" / "build.js").find(expected), std::string::npos);
    }
}

TEST_F(WebAppServiceTest, TheBackendSettingsEnableTheWebAppAtTheServicesVersioningFile) {
    const auto document = client()->Get(pathOf("backend") + "/settings/default.json");
    ASSERT_TRUE(document);
    const auto settings = nlohmann::json::parse(document->body);
    EXPECT_EQ(settings["is_wirelet_enabled"], true);
    // The whole address is compared, not just its path, since the app is given this setting as it
    // stands.
    EXPECT_EQ(settings["wirelet_versioning_file_url"],
              configuration().baseURL("webAppVersioningFile"));
}

// The app's download of the services' demo: the versioning file, the freeze for an app build of
// 0 and the latest build for later ones, each verified with the key of the app-side
// configuration.
TEST_F(WebAppServiceTest, TheAppDownloadsTheDemoBuilds) {
    const sys::testing::TemporaryFolder documents;
    sys::net::UrlSession session(trustingServices());
    for (const auto& [appBuild, expected] :
         {std::pair{0, "demo-freeze-1"}, std::pair{1, "demo-latest"}}) {
        // Each round gets new in-memory defaults, so nothing the first download stored there can
        // affect the second. The documents folder is shared, and both builds end up in it.
        const auto manager = wirelet::DownloadManager::live(
            {*sys::URL::fromString(configuration().baseURL("webAppVersioningFile")),
             sys::URL::fileURLWithPath("/dist/index.html", false),
             configuration().key("webAppSignaturePublicKey")},
            lurkwell::Lurkwell::noop(),
            {sys::UserDefaults::inMemory(), &session, &session,
             [&]() -> std::optional<std::filesystem::path> { return documents.path(); }, appBuild});
        const auto result = tamblin::runBlocking([&] { return manager.downloadAndUnzipWebApp(); });
        // Stops here on any other outcome, before the version and entry page of a download are
        // read.
        ASSERT_EQ(result.kind(), "downloaded") << appBuild;
        EXPECT_NE(result.version().find("/webapp/bundles/" + std::string(expected) + ".zip"),
                  std::string::npos)
            << result.version();
        // The version is the bundle's address, and the folder's name is derived from it; value()
        // throws if no name can be made.
        const auto folder =
            documents.path() /
            wirelet::webAppFolderName(*sys::URL::fromString(result.version())).value();
        EXPECT_EQ(result.entryPage(),
                  sys::URL::fileURLWithPath((folder / "index.html").string(), false));
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / "js" / "wirelet.js"));
    }
}

TEST(WebAppServiceFolderTest, TheVersionsFileNamesBundlesOfTheFolder) {
    const sys::testing::TemporaryFolder folder;
    const std::filesystem::path source = VELMORA_SERVICES_SEED_FOLDER "/webapp";
    const WebAppService first(folder.path(), source); // packs the demo, writes versions.json
    // A copy under a new name stands for a bundle that someone added to the folder by hand.
    std::filesystem::copy_file(folder.path() / "demo-latest.zip", folder.path() / "web-2.zip");
    std::ofstream(folder.path() / "versions.json", std::ios::trunc)
        << R"({"latest": "web-2.zip", "freezes": [{"build_native": 210, "bundle": "demo-latest.zip"},
                                                 {"build_native": 5, "bundle": "demo-freeze-1.zip"}]})";
    // A second service on the same folder has to keep the handwritten versions.json instead of
    // writing the demo's again.
    const WebAppService service(folder.path(), source);
    const auto file = service.versioningFile("https://host");
    EXPECT_EQ(file["latest"]["build_url"], "https://host/webapp/bundles/web-2.zip");
    ASSERT_EQ(file["freezes"].size(), 2u);
    // The freezes keep the order of the file, 210 before 5.
    EXPECT_EQ(file["freezes"][0]["build_native"], 210);
    EXPECT_EQ(file["freezes"][0]["build_url"], "https://host/webapp/bundles/demo-latest.zip");
    // The added bundle is signed too, with the key this instance publishes.
    EXPECT_TRUE(verifies(service.publicKey(), file["latest"]["signature"],
                         fileText(folder.path() / "web-2.zip")));

    // In turn: not an object, a latest bundle that doesn't exist, no freezes, a freeze whose
    // bundle doesn't exist, a build number given as text, and no JSON at all. web-2.zip is still
    // in the folder, so the rows naming it fail only for their own fault.
    for (const char* broken :
         {R"([])", R"({"latest": "x.zip", "freezes": []})", R"({"latest": "web-2.zip"})",
          R"({"latest": "web-2.zip", "freezes": [{"build_native": 1, "bundle": "x.zip"}]})",
          R"({"latest": "web-2.zip", "freezes": [{"build_native": "1", "bundle": "web-2.zip"}]})",
          "not JSON"}) {
        std::ofstream(folder.path() / "versions.json", std::ios::trunc) << broken;
        // The refusal comes at construction, before any request. The JSON library's own exceptions
        // don't derive from std::runtime_error, so a parse error let through unchanged would fail
        // this check.
        EXPECT_THROW((WebAppService{folder.path(), source}), std::runtime_error) << broken;
    }
}

} // namespace
} // namespace tools
