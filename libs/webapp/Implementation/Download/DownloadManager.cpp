/*
 * Runs one web-app download from start to result, and turns a failure on the way into a stored or
 * built-in build. The function made by live() starts a task on a shared Download, which fetches
 * the versioning file, picks a build, reuses its folder or downloads, verifies and unpacks the
 * archive, and then records the folder name in the user defaults. That recorded name is the link
 * between runs: fallback() reads it back when a later run fails. The stored build is replaced only
 * as the last step, so an earlier failure leaves it usable.
 */
#include "libs/webapp/Implementation/Download/DownloadManager.hpp"

#include "libs/foundation/FileHelpers.hpp"
#include "libs/foundation/RemoteContent.hpp"
#include "libs/webapp/Implementation/Download/DownloadManagerError.hpp"
#include "libs/webapp/Implementation/Download/SignaturePublicKey.hpp"
#include "libs/webapp/Implementation/Download/VersioningFile.hpp"
#include "libs/webapp/Implementation/Download/WebAppFolderName.hpp"
#include "libs/webapp/Implementation/Download/WebAppUnpacker.hpp"
#include "libs/webapp/Implementation/Events/ErrorDescription.hpp"
#include "libs/webapp/Implementation/Events/InfoDebugEvent.hpp"
#include "libs/webapp/Implementation/Staff/WireletStaffSettings.hpp"
#include "system/archive/ArchiveError.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/Base64.hpp"
#include "system/foundation/FileManager.hpp"
#include "system/foundation/TreeRemoval.hpp"
#include "system/security/Ed25519PublicKey.hpp"

#include <charconv>
#include <mutex>
#include <unistd.h>

namespace wirelet {
namespace {

using Event = InfoDebugEvent::DownloadManagerEvent;
using Code = DownloadManagerError::Code;

// Holds the configuration and environment for every call of one DownloadManager. Its methods are
// const because the tasks share it through a pointer to const; the once flag is the only member
// that changes.
class Download {
public:
    Download(DownloadConfiguration configuration, lurkwell::Lurkwell lurkwell,
             DownloadManager::Environment environment)
        : configuration_(std::move(configuration))
        , lurkwell_(std::move(lurkwell))
        , environment_(std::move(environment)) {}

    // Keeps the download alive while its task runs.
    static sys::Task<DownloadResult> run(std::shared_ptr<const Download> self) {
        // The parameter is taken by value, so the coroutine frame owns a share of the object. A
        // member coroutine alone would keep only a bare this, which dangles if the DownloadManager
        // goes before the task ends.
        co_return co_await self->runHere();
    }

private:
    sys::Task<DownloadResult> runHere() const {
        // This test has to stay ahead of the clean-up and the download, since the forced copy must
        // touch neither files nor network.
        if (WireletStaffSettings(environment_.defaults)
                .storedFlag(StaffKey::shouldForceHardcodedWebApp)) {
            co_return DownloadResult{DownloadResult::Hardcoded{configuration_.hardcodedWebAppURL}};
        }
        removeLeftoversOnce();
        std::exception_ptr failure;
        try {
            // The co_await belongs inside the try: an exception from the downloaded() task is
            // rethrown here, and returning the task unawaited would let it escape the handler.
            co_return co_await downloaded();
        } catch (...) {
            failure = std::current_exception();
        }
        co_return fallback(failure);
    }

    // Each failing step throws, and runHere() turns the exception into the fallback. The steps run
    // from cheap to costly: the folder name is checked and a completed build looked for before any
    // archive is requested.
    sys::Task<DownloadResult> downloaded() const {
        const auto versioningFile = co_await tamblin::fetchData(
            *environment_.versioningFileSession, configuration_.versioningFileURL,
            sys::net::CachePolicy::useProtocolCachePolicy, &VersioningFile::decoded);
        const auto build = versioningFile.selectWebAppBuild(environment_.appBuildNumber);
        report(Event{Event::ConfigDecoded{build.webAppUrl}});
        const auto folderName = webAppFolderName(build.webAppUrl);
        if (!folderName) {
            throw DownloadManagerError(Code::invalidWebAppUrlID);
        }
        const auto documents = documentDirectory();
        const auto buildFolder = documents / *folderName;
        const std::string buildURL = build.webAppUrl.absoluteString();
        // The marker in the folder must hold exactly this URL. A build is therefore known by its
        // URL alone, and an archive changed behind the same URL is not fetched again.
        if (holdsCompletedBuild(buildFolder, buildURL)) {
            report(Event{Event::Plain::usingCachedWebApp});
            co_return DownloadResult{DownloadResult::Cached{buildURL, entryPage(buildFolder)}};
        }
        const sys::Data archive = co_await getData(build.webAppUrl);
        // Verification comes before unpacking so that no byte of an unverified archive reaches the
        // extractor or the builds folder.
        verify(archive, build.signature);
        report(Event{Event::Plain::webAppDownloadCompleted});
        unzipWebApp(archive, buildFolder, buildURL);
        // Runs once the new folder is in place. Done earlier, it would delete the old build while
        // the unpacking could still fail, and fallback() would have nothing stored to show.
        replaceStoredBuild(documents, *folderName);
        report(Event{Event::Plain::usingDownloadedWebApp});
        co_return DownloadResult{DownloadResult::Downloaded{buildURL, entryPage(buildFolder)}};
    }

    std::filesystem::path documentDirectory() const {
        auto documents = environment_.documentDirectory();
        if (!documents) {
            throw DownloadManagerError(Code::documentDirectoryAccessDenied);
        }
        return std::move(*documents);
    }

    sys::Task<sys::Data> getData(const sys::URL& url) const {
        auto response = co_await environment_.archiveSession->data(sys::net::UrlRequest(url));
        // Exactly 67108864 bytes still pass. The check repeats the limit of the live session
        // because an Environment may bring another session.
        if (response.body.size() > largestWebAppArchive) {
            throw sys::archive::ArchiveError(sys::archive::ArchiveError::Reason::tooLarge,
                                             "The web app's archive is larger than " +
                                                 std::to_string(largestWebAppArchive) + " bytes");
        }
        co_return std::move(response.body);
    }

    // The signature covers the bytes of the zip archive itself, not its unpacked files. The
    // signature text is decoded first, so when both it and the key are malformed the error is
    // signatureDataCorrupted.
    void verify(const sys::Data& archive, const std::string& signatureText) const {
        const auto signature = sys::dataFromBase64(signatureText);
        if (!signature) {
            throw DownloadManagerError(Code::signatureDataCorrupted);
        }
        const auto rawKey = decodeSignaturePublicKey(configuration_.signaturePublicKey);
        if (!rawKey) {
            throw DownloadManagerError(Code::invalidPublicKey);
        }
        const auto key = sys::security::Ed25519PublicKey::fromRawRepresentation(*rawKey);
        if (!key.isValidSignature(*signature, archive)) {
            throw DownloadManagerError(Code::invalidSignature);
        }
    }

    // What an unpack stopped by the end of an earlier process left behind goes at the first
    // run, before this process unpacks anything.
    void removeLeftoversOnce() const {
        // Concurrent first runs wait here until the sweep ends. Without that, one run could remove
        // the half-unpacked folder of another, whose name looks just like a leftover. A missing
        // documents folder also uses up the flag, so the sweep is not tried again by this object.
        std::call_once(leftoversRemoved_, [this] {
            if (const auto documents = environment_.documentDirectory()) {
                removeUnpackingLeftovers(*documents / webAppBuildsFolder,
                                         sys::FileManager::defaultManager().temporaryDirectory());
            }
        });
    }

    // The folder named by the stored key goes, unless it is the one just unpacked, holds it or
    // lies in it, or its name is not one this code makes. Folders of an earlier naming that it
    // leaves empty go with it.
    void replaceStoredBuild(const std::filesystem::path& documents,
                            const std::string& folderName) const {
        const auto stored = environment_.defaults.string(cachedWebAppDocumentPathKey);
        // The name comes from storage and leads to a recursive removal, so it must pass the check
        // first. The nesting test keeps the new build when the stored name is the same folder or a
        // parent of it.
        if (stored && isCleanWebAppFolderName(*stored) && !nested(*stored, folderName)) {
            sys::removeTree(documents / *stored);
            const auto builds = documents / webAppBuildsFolder;
            // For "wirelet/web/3.1/app" this tries "3.1" and then "web", and stops at "wirelet".
            // The loop ends because a clean name always lies below the builds folder; for a hashed
            // name the parent is that folder already and nothing runs.
            for (auto folder = (documents / *stored).parent_path(); folder != builds;
                 folder = folder.parent_path()) {
                // rmdir refuses a folder that still has entries, so a parent shared with another
                // build stays and ends the climb.
                if (::rmdir(folder.c_str()) != 0) {
                    break;
                }
            }
            report(Event{Event::Plain::deletedOldCachedVersion});
        }
        auto defaults = environment_.defaults; // a handle of the same store
        // Written even when nothing was removed, so that a first download is remembered too.
        defaults.set(folderName, cachedWebAppDocumentPathKey);
    }

    // Whether one folder name is the other or a folder inside it, segment by segment.
    static bool nested(const std::string& one, const std::string& other) {
        // A common prefix alone is not enough: "wirelet/a" begins "wirelet/ab", but the next
        // character is "b" and not "/", so the two are separate folders.
        const auto& shorter = one.size() <= other.size() ? one : other;
        const auto& longer = one.size() <= other.size() ? other : one;
        return longer.starts_with(shorter) &&
               (longer.size() == shorter.size() || longer[shorter.size()] == '/');
    }

    // Only the folder name is stored, so the build is accepted on having a marker at all, whatever
    // URL that holds. A missing folder, a name that is not clean or an absent marker leads to the
    // built-in copy.
    DownloadResult fallback(const std::exception_ptr& failure) const {
        report(Event{Event::Exception{localizedDescription(failure)}});
        const auto documents = environment_.documentDirectory();
        const auto stored = environment_.defaults.string(cachedWebAppDocumentPathKey);
        if (documents && stored && isCleanWebAppFolderName(*stored) &&
            holdsCompletedBuild(*documents / *stored)) {
            report(Event{Event::Plain::usingCachedWebApp});
            return DownloadResult{DownloadResult::Cached{*stored, entryPage(*documents / *stored)}};
        }
        report(Event{Event::Plain::usingHardCodedWebApp});
        return DownloadResult{DownloadResult::Hardcoded{configuration_.hardcodedWebAppURL}};
    }

    static sys::URL entryPage(const std::filesystem::path& buildFolder) {
        return sys::URL::fileURLWithPath((buildFolder / "index.html").string(), false);
    }

    void report(Event event) const { track(lurkwell_, InfoDebugEvent(std::move(event))); }

    DownloadConfiguration configuration_;
    lurkwell::Lurkwell lurkwell_;
    DownloadManager::Environment environment_;
    mutable std::once_flag leftoversRemoved_;
};

sys::net::UrlSession& archiveSession() {
    // Made once on first use and never deleted, so tasks still running while the program exits do
    // not meet a destroyed session.
    static sys::net::UrlSession* session = [] {
        sys::net::UrlSessionConfiguration configuration;
        configuration.maximumResponseBytes = largestWebAppArchive;
        return new sys::net::UrlSession(std::move(configuration));
    }();
    return *session;
}

} // namespace

// A result of 0 still takes part in the build choice: with freezes for 120 and 200 it picks 120,
// not the latest build.
std::int64_t appBuildNumber(const std::optional<nlohmann::json>& bundleVersion) {
    if (!bundleVersion || !bundleVersion->is_string()) {
        return 0;
    }
    std::string_view text = bundleVersion->get_ref<const std::string&>();
    // std::from_chars accepts a leading minus but no plus, so the plus is dropped here. "+42"
    // gives 42, while "+-42" would otherwise pass as -42 and is refused.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) {
            return 0;
        }
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    const bool digitsOnly =
        !text.empty() && text.find_first_not_of("-0123456789") == std::string_view::npos;
    // The number must use up the whole text: "1.2" stops at the dot and gives 0. A value beyond 64
    // bits sets the error and gives 0 as well.
    return error == std::errc() && end == text.data() + text.size() && digitsOnly ? number : 0;
}

DownloadManager::Environment DownloadManager::liveEnvironment() {
    const auto& info = sys::Bundle::main().infoDictionary();
    std::optional<nlohmann::json> version;
    if (info) {
        if (const auto found = info->find("CFBundleVersion"); found != info->end()) {
            version = found->second;
        }
    }
    return {sys::UserDefaults::standard(), &tamblin::remoteContentSession(), &archiveSession(),
            [] { return tamblin::documentDirectoryURL(); }, appBuildNumber(version)};
}

DownloadManager DownloadManager::live(DownloadConfiguration configuration,
                                      lurkwell::Lurkwell lurkwell, Environment environment) {
    // One Download serves every call of the returned function, which is what makes its once flag
    // hold across repeated runs.
    auto download = std::make_shared<const Download>(std::move(configuration), std::move(lurkwell),
                                                     std::move(environment));
    return {[download] { return Download::run(download); }};
}

} // namespace wirelet
