/*
 * Runs the download manager against a loopback web server, a temporary home folder, in-memory user
 * defaults and a client that records events. A test typically serves an archive, which gives back
 * its signature, publishes a versioning file naming both, calls run() and then looks at the
 * result, the files on disk, the stored folder name and the event names. The fixture keeps all of
 * these between calls while run() builds a new manager, so a second run() plays the app's next
 * start.
 */
#include "libs/foundation/RunBlocking.hpp"
#include "libs/testing/Recorders.hpp"
#include "libs/webapp/Implementation/Download/DownloadManager.hpp"
#include "libs/webapp/Implementation/Download/WebAppFolderName.hpp"
#include "libs/webapp/Implementation/Staff/WireletStaffSettings.hpp"
#include "system/archive/testing/RawZip.hpp"
#include "system/foundation/Base64.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/security/Ed25519PrivateKey.hpp"
#include "system/testing/ScopedEnvironmentVariable.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <mutex>

namespace wirelet {
namespace {

using sys::archive::testing::RawZip;
using Names = std::vector<std::string>;

// The tests compare this URL with the result and never open it, so the path need not exist.
const sys::URL hardcoded = sys::URL::fileURLWithPath("/app/dist/index.html", false);

// Binary mode keeps archive bytes unchanged, which matters because they are signed as read here. A
// file that cannot be opened reads as an empty string.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A web server of versioning files and archives, a documents folder, user defaults and the
// events the download reports.
class DownloadManagerTest : public ::testing::Test {
protected:
    // Runs after the members are set up, so the home folder already exists.
    DownloadManagerTest() { std::filesystem::create_directories(documents()); }

    std::filesystem::path documents() const { return home_.path() / "Documents"; }

    /// A signed archive served at `path`, holding `entries` (name, bytes).
    std::string serve(const std::string& path,
                      const std::vector<std::pair<std::string, std::string>>& entries,
                      const sys::security::Ed25519PrivateKey* signer = nullptr) {
        // The same file is used for each archive; its bytes are copied into memory below, so
        // earlier archives stay served after it is overwritten.
        const auto file = home_.path() / "archive.zip";
        RawZip zip(file);
        for (const auto& [name, bytes] : entries) {
            zip.add(name, bytes);
        }
        // Has to come before the file is read back, since a zip's directory is written at its end.
        zip.finish();
        return serveBytes(path, fileText(file), signer);
    }
    // Stores the bytes for the server and returns the Base64 signature over them. The path is not
    // signed, so one signature fits the same bytes at several paths. Without a signer the
    // fixture's own key signs, the one whose public half is in the configuration.
    std::string serveBytes(const std::string& path, const std::string& bytes,
                           const sys::security::Ed25519PrivateKey* signer = nullptr) {
        // The server's handlers read the same map under this lock.
        const std::scoped_lock lock(mutex_);
        archives_[path] = bytes;
        return sys::base64EncodedString(
            (signer ? *signer : key_).signature(sys::dataFromString(bytes)));
    }
    std::string build(const std::string& path, const std::string& page = "<p>build</p>") {
        return serve(path, {{"index.html", page}, {"js/app.js", "run();"}});
    }

    // Replaces the versioning file for later runs. The signature and the freezes go into the JSON
    // as they are: the signature must hold no character that needs escaping, and `freezes` must be
    // a complete JSON array, such as one joined from freeze() results.
    void publish(const std::string& latestPath, const std::string& signature,
                 const std::string& freezes = "[]") {
        const std::scoped_lock lock(mutex_);
        versioningFile_ = R"({"latest": {"build_native": "latest", "build_url": ")" +
                          server_.url(latestPath).absoluteString() + R"(", "signature": ")" +
                          signature + R"("}, "freezes": )" + freezes + "}";
    }
    // One entry for the `freezes` array. Its build number is a JSON number, unlike the text
    // "latest" in the main entry.
    std::string freeze(std::int64_t number, const std::string& path,
                       const std::string& signature) const {
        return R"({"build_native": )" + std::to_string(number) + R"(, "build_url": ")" +
               server_.url(path).absoluteString() + R"(", "signature": ")" + signature + R"("})";
    }

    // Plays one app start: a new manager is built on the fixture's defaults, folders and session,
    // so nothing carries over in memory from an earlier manager.
    DownloadResult run(std::int64_t appBuild = 1) {
        // Set here because the server is declared after the configuration, so its address is not
        // known when the configuration is initialised.
        configuration_.versioningFileURL = server_.url("/versioning.json");
        DownloadManager::Environment environment{defaults_, &session_, &session_,
                                                 [this]() -> std::optional<std::filesystem::path> {
                                                     // Counted so that a test can show that the documents
                                                     // folder was not even asked for.
                                                     ++documentLookups_;
                                                     return hasDocuments_
                                                                ? std::optional(documents())
                                                                : std::nullopt;
                                                 },
                                                 appBuild};
        const auto manager = DownloadManager::live(configuration_, lurkwell_.client(), environment);
        return tamblin::runBlocking([&] { return manager.downloadAndUnzipWebApp(); });
    }

    /// The download events reported so far, by the names after "download_manager".
    Names events() const {
        Names names;
        for (const auto& event : lurkwell_.events->all()) {
            names.push_back(event.categories.back());
        }
        return names;
    }
    std::vector<std::string> archiveRequests() const {
        std::vector<std::string> paths;
        for (const auto& request : server_.requests()) {
            // Leaves out the versioning file, which is fetched again on later runs, so that the
            // list shows archive downloads alone.
            if (request.path != "/versioning.json") {
                paths.push_back(request.path);
            }
        }
        return paths;
    }
    std::optional<std::string> storedFolder() const {
        return defaults_.string(cachedWebAppDocumentPathKey);
    }
    /// Every item below the documents folder, relative to it.
    Names documentItems() const {
        Names items;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(documents())) {
            items.push_back(std::filesystem::relative(entry.path(), documents()).string());
        }
        // Directory iteration has no fixed order, so the names are sorted to be comparable with a
        // list.
        std::ranges::sort(items);
        return items;
    }
    /// The files below the documents folder and the folders of unpacks (named with a leading
    /// "."): all but the empty parent folders of builds.
    Names unpackedItems() const {
        Names items;
        for (const auto& item : documentItems()) {
            const auto path = documents() / item;
            // An empty "wirelet" folder is dropped, for example, but a "wirelet/.x.unpacking-1"
            // folder is kept even when empty, since it would be a leftover.
            if (!std::filesystem::is_directory(path) || path.filename().string().starts_with(".")) {
                items.push_back(item);
            }
        }
        return items;
    }
    sys::URL entryPage(const std::string& folder) const {
        return sys::URL::fileURLWithPath((documents() / folder / "index.html").string(), false);
    }
    std::string buildURL(const std::string& path) const {
        return server_.url(path).absoluteString();
    }
    /// The folder name of the build served at `path`.
    std::string folder(const std::string& path) const {
        // Throws if the URL gives no folder name, so pass only paths that are expected to be
        // accepted.
        return webAppFolderName(server_.url(path)).value();
    }

    /// Whether the app's temporary folder holds anything (the downloads' archives go there).
    bool temporaryFilesLeft() const {
        // The folder may not exist at all, which counts as nothing left; is_empty would throw on
        // it.
        const auto folder = home_.path() / "tmp";
        return std::filesystem::exists(folder) && !std::filesystem::is_empty(folder);
    }

    // Declared first because later members build on it: the environment variable takes its path,
    // and members are initialised in the order of declaration.
    sys::testing::TemporaryFolder home_;
    // the app's folders, the temporary one included, are in `home_`
    sys::testing::ScopedEnvironmentVariable homeVariable_{"VELMORA_HOME", home_.path().c_str()};
    sys::security::Ed25519PrivateKey key_;
    // The address is a filler that run() replaces. The key is the Base64 text of the public half
    // of `key_`, which therefore has to be declared earlier.
    DownloadConfiguration configuration_{
        *sys::URL::fromString("http://127.0.0.1:1/versioning.json"), hardcoded,
        sys::base64EncodedString(key_.publicKey().subjectPublicKeyInfo())};
    sys::UserDefaults defaults_ = sys::UserDefaults::inMemory();
    testsupport::RecordingLurkwell lurkwell_;
    sys::net::UrlSession session_;
    // When false, the documents lookup that run() passes on answers with nothing.
    bool hasDocuments_ = true;
    int documentLookups_ = 0;

    std::mutex mutex_;
    std::string versioningFile_;
    std::map<std::string, std::string> archives_;
    // Declared last, so it is destroyed first, while the lock, the versioning text and the
    // archives its handlers use still exist.
    sys::net::testing::LoopbackServer server_{{
        {"GET", "/versioning.json",
         [this](const httplib::Request&, httplib::Response& response) {
             const std::scoped_lock lock(mutex_);
             response.set_content(versioningFile_, "application/json");
         }},
        {"GET", "/builds/.*",
         [this](const httplib::Request& request, httplib::Response& response) {
             const std::scoped_lock lock(mutex_);
             const auto found = archives_.find(request.path);
             // An unknown path gets status 404 and an HTML body, still labelled as a zip, which
             // the "error page" row below relies on.
             response.status = found == archives_.end() ? 404 : 200;
             response.set_content(found == archives_.end() ? "<html>missing</html>" : found->second,
                                  "application/zip");
         }},
    }};
};

TEST_F(DownloadManagerTest, TheStaffSwitchGivesTheBuiltInCopyWithoutNetworkFilesOrEvents) {
    // A build that would download is published first, so the built-in copy can only come from the
    // switch. The second run then proves that the build was usable.
    publish("/builds/web/1.zip", build("/builds/web/1.zip"));
    defaults_.set(true, fullKeyName(StaffKey::shouldForceHardcodedWebApp));
    const auto result = run();
    ASSERT_TRUE(result.isHardcoded());
    EXPECT_EQ(result.entryPage(), hardcoded);
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(documentLookups_, 0);

    defaults_.set(
        "true", fullKeyName(StaffKey::shouldForceHardcodedWebApp)); // not a Bool: the switch is off
    EXPECT_EQ(run().kind(), "downloaded");
}

TEST_F(DownloadManagerTest, DownloadsOnceThenUsesTheBuildOnDisk) {
    publish("/builds/web/1.zip", build("/builds/web/1.zip", "<p>one</p>"));

    const auto first = run();
    ASSERT_EQ(first.kind(), "downloaded");
    EXPECT_EQ(first.version(), buildURL("/builds/web/1.zip"));
    EXPECT_EQ(first.entryPage(), entryPage(folder("/builds/web/1.zip")));
    EXPECT_EQ(fileText(documents() / folder("/builds/web/1.zip") / "index.html"), "<p>one</p>");
    EXPECT_EQ(storedFolder(), folder("/builds/web/1.zip"));
    EXPECT_EQ(events(),
              (Names{"config_decoded", "web_app_download_completed", "using_downloaded_web_app"}));

    // Nothing changed on the server, so the folder on disk is used: the versioning file gives the
    // version again, but the archive list still holds a single request.
    const auto second = run();
    ASSERT_EQ(second.kind(), "cached");
    EXPECT_EQ(second.version(), buildURL("/builds/web/1.zip"));
    EXPECT_EQ(second.entryPage(), first.entryPage());
    EXPECT_EQ(archiveRequests(), Names{"/builds/web/1.zip"});
    EXPECT_EQ(events().back(), "using_cached_web_app");
}

TEST_F(DownloadManagerTest, SelectsTheBuildForTheAppBuild) {
    const auto signature = build("/builds/any.zip");
    for (const char* path :
         {"/builds/100.zip", "/builds/120a.zip", "/builds/120b.zip", "/builds/latest.zip"}) {
        // The bytes passed are a reference into the map that serveBytes() adds to. That works
        // because inserting into a std::map leaves references to its other elements valid.
        serveBytes(path, archives_.at("/builds/any.zip"));
    }
    publish("/builds/latest.zip", signature,
            "[" + freeze(100, "/builds/100.zip", signature) + ", " +
                freeze(120, "/builds/120a.zip", signature) + ", " +
                freeze(120, "/builds/120b.zip", signature) + "]");
    // The smallest freeze not below the app build is chosen. Build 100 matches its own freeze; 110
    // goes to 120, where the first of the two entries wins; 121 lies above all freezes and gets
    // the latest build.
    const std::pair<std::int64_t, const char*> cases[] = {
        {100, "/builds/100.zip"}, {110, "/builds/120a.zip"}, {121, "/builds/latest.zip"}};
    for (const auto& [appBuild, expected] : cases) {
        EXPECT_EQ(run(appBuild).version(), buildURL(expected)) << appBuild;
    }
}

TEST_F(DownloadManagerTest, ANewBuildReplacesTheStoredOne) {
    publish("/builds/1.zip", build("/builds/1.zip"));
    run();
    publish("/builds/2.zip", build("/builds/2.zip", "<p>two</p>"));
    const auto result = run();
    ASSERT_EQ(result.kind(), "downloaded");
    EXPECT_EQ(result.version(), buildURL("/builds/2.zip"));
    const std::string second = folder("/builds/2.zip");
    EXPECT_EQ(storedFolder(), second);
    // The full listing shows that the first build's folder is gone and that the new one holds the
    // marker file with the build URL beside the unpacked files.
    EXPECT_EQ(documentItems(),
              (Names{"wirelet", second, second + "/.wirelet-build-url", second + "/index.html",
                     second + "/js", second + "/js/app.js"}));
    // The old build is deleted after the new download is complete, so a failed download leaves the
    // old one in place.
    EXPECT_EQ(events(),
              (Names{"config_decoded", "web_app_download_completed", "using_downloaded_web_app",
                     "config_decoded", "web_app_download_completed", "deleted_old_cached_version",
                     "using_downloaded_web_app"}));
}

TEST_F(DownloadManagerTest, AFolderIsReusedOnlyForACompletedUnpackOfTheSameBuildURL) {
    // a folder of the same path from another host, and one left half-written
    for (const std::string& marker :
         {std::string("https://other.host/builds/1.zip"), std::string()}) {
        SCOPED_TRACE(marker);
        const auto built = documents() / folder("/builds/1.zip");
        // Clears the finished build of the previous turn; otherwise its matching marker would let
        // the folder be reused.
        std::filesystem::remove_all(documents() / "wirelet");
        std::filesystem::create_directories(built);
        // The page differs from the served one, so reusing this folder instead of replacing it
        // would show in the text read at the end.
        std::ofstream(built / "index.html") << "<p>foreign</p>";
        // The empty marker stands for an unpack that never finished: no marker file is written,
        // although the index page is there.
        if (!marker.empty()) {
            std::ofstream(built / ".wirelet-build-url") << marker;
        }
        publish("/builds/1.zip", build("/builds/1.zip", "<p>ours</p>"));
        ASSERT_EQ(run().kind(), "downloaded");
        EXPECT_EQ(fileText(built / "index.html"), "<p>ours</p>");
    }
}

TEST_F(DownloadManagerTest, OfflineFallsBackToTheStoredBuildElseTheBuiltInCopy) {
    publish("/builds/1.zip", build("/builds/1.zip"));
    configuration_.versioningFileURL = server_.url("/versioning.json");

    // Builds its own manager because run() would set the versioning URL back to the live server.
    // Defaults and documents are shared with run(), so a build downloaded there can be found here.
    const auto offline = [&] {
        // a port nothing listens on
        auto manager = DownloadManager::live(
            {*sys::URL::fromString("http://127.0.0.1:9/versioning.json"), hardcoded,
             configuration_.signaturePublicKey},
            lurkwell_.client(),
            {defaults_, &session_, &session_,
             [this]() -> std::optional<std::filesystem::path> { return documents(); }, 1});
        return tamblin::runBlocking([&] { return manager.downloadAndUnzipWebApp(); });
    };

    const auto firstLaunch = offline();
    EXPECT_TRUE(firstLaunch.isHardcoded());
    EXPECT_EQ(firstLaunch.entryPage(), hardcoded);
    // The failed fetch is reported as an exception first, then the choice made. There is no
    // "config_decoded", as no versioning file arrived.
    EXPECT_EQ(events(), (Names{"exception", "using_hard_coded_web_app"}));

    run();
    const auto stored = offline();
    ASSERT_EQ(stored.kind(), "cached");
    // Without a versioning file the build's URL is not known, so the stored folder name serves as
    // the version.
    EXPECT_EQ(stored.version(), folder("/builds/1.zip"));
    EXPECT_EQ(stored.entryPage(), entryPage(folder("/builds/1.zip")));
    const auto all = events();
    // The events are copied to a local first, because events() returns a new vector on each call
    // and both iterators must come from the same one.
    EXPECT_EQ(Names(all.end() - 2, all.end()), (Names{"exception", "using_cached_web_app"}));
}

TEST_F(DownloadManagerTest, WithoutADocumentsFolderTheBuiltInCopyIsShown) {
    publish("/builds/1.zip", build("/builds/1.zip"));
    // Even with a stored name the fallback is the built-in copy, since the name is relative to a
    // documents folder that cannot be found.
    defaults_.set("wirelet/builds/1", cachedWebAppDocumentPathKey);
    hasDocuments_ = false;
    EXPECT_TRUE(run().isHardcoded());
    EXPECT_EQ(events(), (Names{"config_decoded", "exception", "using_hard_coded_web_app"}));
    // Index 1 is the "exception" event in the list checked just above.
    EXPECT_NE(lurkwell_.events->all()[1].info.at("error").description().find(
                  "documentDirectoryAccessDenied"),
              std::string::npos);
}

// Every refused build falls back, writes nothing and keeps the stored key.
TEST_F(DownloadManagerTest, ARefusedBuildFallsBackAndStoresNothing) {
    const sys::security::Ed25519PrivateKey otherKey;
    const std::string page = "<p>x</p>";
    // One refused build. The archive is made by a function, so it is served during its own turn;
    // many rows share one path and overwrite each other there. An empty `publicKey` keeps the
    // configured key.
    struct Case {
        Case(const char* what_, std::function<std::string()> serveBuild_,
             std::string path_ = "/builds/bad.zip", std::string publicKey_ = "")
            : what(what_)
            , serveBuild(std::move(serveBuild_))
            , path(std::move(path_))
            , publicKey(std::move(publicKey_)) {}
        const char* what;
        std::function<std::string()> serveBuild; // answers the signature text
        std::string path;
        std::string publicKey;
    };
    // Apart from the rows about signatures, keys and the missing file, the archives carry a valid
    // signature from the configured key, so the refusal must come from the archive's content or
    // its URL. The "*" row adds a character outside the Base64 alphabet. The "error page" row
    // names a path that is not served and so gets the 404 answer. The last row serves a good
    // archive, but publishes it under a path containing "..".
    const std::vector<Case> cases{
        {"zip-slip",
         [&] { return serve("/builds/bad.zip", {{"index.html", page}, {"../evil.js", "e"}}); }},
        {"absolute path",
         [&] { return serve("/builds/bad.zip", {{"index.html", page}, {"/tmp/evil.js", "e"}}); }},
        {"symbolic link",
         [&] {
             const auto file = home_.path() / "link.zip";
             // For the link entry, the second argument is the link's target rather than file
             // content.
             RawZip(file)
                 .add("index.html", page)
                 .add("escape", "/etc/passwd", RawZip::symbolicLink)
                 .finish();
             return serveBytes("/builds/bad.zip", fileText(file));
         }},
        {"entry over 64 MiB",
         [&] {
             // The second entry is 67,108,865 bytes, one more than 64 MiB.
             return serve("/builds/bad.zip", {{"index.html", page},
                                              {"big.bin", std::string(64 * 1024 * 1024 + 1, 0)}});
         }},
        {"truncated",
         [&] {
             build("/builds/whole.zip");
             const auto whole = archives_.at("/builds/whole.zip");
             // The shortened bytes are signed again, so the signature holds. A zip's end record
             // takes at least 22 bytes, so cutting 30 from this archive removes it.
             return serveBytes("/builds/bad.zip", whole.substr(0, whole.size() - 30));
         }},
        {"no index.html", [&] { return serve("/builds/bad.zip", {{"app/index.html", page}}); }},
        {"signed by another key",
         [&] { return serve("/builds/bad.zip", {{"index.html", page}}, &otherKey); }},
        {"signature not Base64", [&] { return build("/builds/bad.zip") + "*"; }},
        {"error page", [] { return std::string("AAAA"); }, "/builds/missing.zip"},
        {"unusable public key", [&] { return build("/builds/bad.zip"); }, "/builds/bad.zip",
         "MCowBQYDK2VwAyEA"},
        {"build URL path with ..", [&] { return build("/builds/bad.zip"); },
         "/builds/x/../bad.zip"},
    };
    // Names a folder that does not exist. It offers no build to fall back to, and its value later
    // shows that a refused build does not touch the key.
    defaults_.set("wirelet/gone", cachedWebAppDocumentPathKey);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const auto signature = testCase.serveBuild();
        publish(testCase.path, signature);
        // Put back after the run, so that a row with its own key does not spoil the rows after it.
        const auto keptKey = configuration_.signaturePublicKey;
        if (!testCase.publicKey.empty()) {
            configuration_.signaturePublicKey = testCase.publicKey;
        }
        const auto before = lurkwell_.events->all().size();
        const auto result = run();
        configuration_.signaturePublicKey = keptKey;
        EXPECT_TRUE(result.isHardcoded());
        const auto all = events();
        // Makes sure that the last two events belong to this run and not to the previous row. How
        // many come before them depends on where the build is refused.
        ASSERT_GE(all.size(), before + 2);
        EXPECT_EQ(Names(all.end() - 2, all.end()),
                  (Names{"exception", "using_hard_coded_web_app"}));
        // Uses the listing without empty parent folders, because a refused unpack may leave those
        // behind.
        EXPECT_EQ(unpackedItems(), Names{}) << "nothing written, no staging folder left";
        EXPECT_EQ(storedFolder(), "wirelet/gone");
        EXPECT_FALSE(temporaryFilesLeft());
        // "../evil.js" would land here if it were resolved against the documents folder; a copy
        // written further down would appear in the listing above.
        EXPECT_FALSE(std::filesystem::exists(home_.path() / "evil.js"));
    }
}

TEST_F(DownloadManagerTest, AnArchiveOver64MiBFailsBeforeItIsVerified) {
    const std::string signature =
        serveBytes("/builds/huge.zip", std::string(largestWebAppArchive + 1, 'z'));
    publish("/builds/huge.zip", signature); // a valid signature: only the size refuses it
    sys::net::UrlSessionConfiguration roomy;
    // The session must let through more than the manager accepts. Otherwise the session's own
    // limit could end the transfer first, and the manager's size check would not be reached.
    roomy.maximumResponseBytes = 2 * largestWebAppArchive;
    sys::net::UrlSession session(roomy);
    const auto manager = DownloadManager::live(
        {server_.url("/versioning.json"), hardcoded, configuration_.signaturePublicKey},
        lurkwell_.client(),
        {defaults_, &session, &session,
         [this]() -> std::optional<std::filesystem::path> { return documents(); }, 1});
    EXPECT_TRUE(
        tamblin::runBlocking([&] { return manager.downloadAndUnzipWebApp(); }).isHardcoded());
    EXPECT_EQ(events(), (Names{"config_decoded", "exception", "using_hard_coded_web_app"}));
    // The message tells this refusal apart from others, since these bytes are not a zip archive
    // either and would also fail at unpacking.
    EXPECT_NE(lurkwell_.events->all()[1].info.at("error").description().find("larger than"),
              std::string::npos);
}

TEST_F(DownloadManagerTest, AStoredNameOutsideTheBuildsIsNeitherUsedNorRemoved) {
    // The folder looks like a finished build, with an index page and a marker, so only its place
    // outside the builds' folder can rule it out.
    std::filesystem::create_directories(documents() / "Keep");
    std::ofstream(documents() / "Keep" / "index.html") << "mine";
    std::ofstream(documents() / "Keep" / ".wirelet-build-url") << "x";
    defaults_.set("wirelet/../Keep", cachedWebAppDocumentPathKey);

    // A signature that is not Base64 refuses the new build, which sends the run to the stored
    // name.
    publish("/builds/bad.zip", "not Base64!");
    EXPECT_TRUE(run().isHardcoded()) << "the stored name is not used";

    // A successful download normally removes the stored build it replaces. Here the stored name
    // leads to "Keep", which has to survive.
    publish("/builds/1.zip", build("/builds/1.zip"));
    EXPECT_EQ(run().kind(), "downloaded");
    EXPECT_TRUE(std::filesystem::exists(documents() / "Keep" / "index.html"));
    EXPECT_EQ(storedFolder(), folder("/builds/1.zip"));
}

TEST_F(DownloadManagerTest, AVanishedBuildIsUnpackedAgainAndNotRemoved) {
    publish("/builds/1.zip", build("/builds/1.zip"));
    run();
    // The stored key stays behind and names the same folder that the next run unpacks into, so
    // cleaning up the "old" build by that name would delete the new one.
    std::filesystem::remove_all(documents() / "wirelet");
    const auto result = run();
    ASSERT_EQ(result.kind(), "downloaded");
    EXPECT_TRUE(std::filesystem::exists(documents() / folder("/builds/1.zip") / "index.html"));
    EXPECT_EQ(events().back(), "using_downloaded_web_app");
    EXPECT_EQ(std::ranges::count(events(), "deleted_old_cached_version"), 0);
}

// A build whose URL lies below the stored build's path gets a folder of its own: replacing the
// stored build leaves the new one whole, and the stored key names it.
TEST_F(DownloadManagerTest, ABuildURLBelowTheStoredBuildsPathGetsAFolderOfItsOwn) {
    publish("/builds/1.zip", build("/builds/1.zip", "<p>one</p>"));
    ASSERT_EQ(run().kind(), "downloaded");
    publish("/builds/1.zip/2.zip", build("/builds/1.zip/2.zip", "<p>two</p>"));
    const auto result = run();
    ASSERT_EQ(result.kind(), "downloaded");
    EXPECT_NE(folder("/builds/1.zip/2.zip"), folder("/builds/1.zip"));
    EXPECT_EQ(storedFolder(), folder("/builds/1.zip/2.zip"));
    EXPECT_EQ(fileText(documents() / *storedFolder() / "index.html"), "<p>two</p>");
    EXPECT_FALSE(std::filesystem::exists(documents() / folder("/builds/1.zip")));
    // A further start finds the folder with its marker, which shows that removing the first build
    // took nothing from the second.
    EXPECT_EQ(run().kind(), "cached");
}

// A stored name of the earlier naming, which followed the URL's path, is still used offline
// and removed, with the folders it leaves empty, once a new build is in place.
TEST_F(DownloadManagerTest, AStoredBuildOfTheEarlierNamingIsUsedThenReplaced) {
    const auto earlier = documents() / "wirelet/builds/web/1";
    std::filesystem::create_directories(earlier);
    std::ofstream(earlier / "index.html") << "<p>earlier</p>";
    // The marker carries the very URL published below. The build is still downloaded again,
    // because the lookup goes by the present folder name.
    std::ofstream(earlier / ".wirelet-build-url") << buildURL("/builds/web/1.zip");
    defaults_.set("wirelet/builds/web/1", cachedWebAppDocumentPathKey);

    // The server is reachable here; it is the refused signature that makes the run fall back to
    // the stored build.
    publish("/builds/web/1.zip", "not Base64!");
    const auto offline = run();
    ASSERT_EQ(offline.kind(), "cached");
    EXPECT_EQ(offline.entryPage(), entryPage("wirelet/builds/web/1"));

    publish("/builds/web/1.zip", build("/builds/web/1.zip"));
    ASSERT_EQ(run().kind(), "downloaded");
    EXPECT_EQ(storedFolder(), folder("/builds/web/1.zip"));
    // Checks the parent rather than the build itself: "web" and "builds" are empty once the build
    // is gone and have to go too.
    EXPECT_FALSE(std::filesystem::exists(documents() / "wirelet/builds"));
}

// The archive and the folders of an unpack or a replacement that a killed process left behind
// (beside the builds of either naming) go at the next start; the builds, what lies inside them
// and other temporary files stay.
TEST_F(DownloadManagerTest, FoldersLeftByAnUnpackThatWasKilledGoAtTheNextStart) {
    publish("/builds/1.zip", build("/builds/1.zip"));
    ASSERT_EQ(run().kind(), "downloaded");
    const auto builds = documents() / "wirelet";
    const auto built = documents() / *storedFolder();
    // The first two lie beside builds of the present naming, directly in "wirelet"; the other two
    // lie at the deeper levels that the earlier naming used.
    const Names leftovers{".x.unpacking-1A2B", ".x.old-3C4D", "builds/.1.unpacking-5E6F",
                          "builds/web/.1.old-7A8B"};
    for (const auto& leftover : leftovers) {
        // Given content, so that removing them has to work on folders that are not empty.
        std::filesystem::create_directories(builds / leftover / "js");
        std::ofstream(builds / leftover / "js" / "app.js") << "half";
    }
    // Named like a leftover but part of a finished build, so the clean-up must not descend into
    // builds.
    std::filesystem::create_directories(built / "js" / ".kept.old-1");
    std::filesystem::create_directories(home_.path() / "tmp");
    std::ofstream(home_.path() / "tmp" / "wirelet-5A6B.zip") << "half";
    std::ofstream(home_.path() / "tmp" / "other.zip") << "not ours";
    const sys::testing::TemporaryFolder outside{"webapp-outside"};
    std::filesystem::create_directories(outside.path() / ".y.unpacking-9");
    // The link leads to a folder holding a matching name, which would be deleted if the clean-up
    // followed links.
    std::filesystem::create_directory_symlink(outside.path(), builds / "linked");

    // The build on disk is current, so this run downloads nothing; the clean-up happens all the
    // same.
    EXPECT_EQ(run().kind(), "cached");
    for (const auto& leftover : leftovers) {
        EXPECT_FALSE(std::filesystem::exists(builds / leftover)) << leftover;
    }
    EXPECT_TRUE(std::filesystem::exists(built / "index.html"));
    EXPECT_TRUE(std::filesystem::exists(built / "js" / ".kept.old-1")) << "inside a build";
    EXPECT_TRUE(std::filesystem::exists(outside.path() / ".y.unpacking-9")) << "through a link";
    EXPECT_FALSE(std::filesystem::exists(home_.path() / "tmp" / "wirelet-5A6B.zip"));
    EXPECT_TRUE(std::filesystem::exists(home_.path() / "tmp" / "other.zip"));
    std::filesystem::remove(home_.path() / "tmp" / "other.zip");
}

} // namespace
} // namespace wirelet
