// Decides which build of the web app to show and has it on disk: reads the versioning file,
// picks the build for this app build, downloads its zip archive, checks its Ed25519 signature,
// unpacks it under the documents folder and remembers it. Whatever goes wrong, it yields the
// build stored by an earlier run, else the built-in copy; the staff switch forces the built-in
// copy with no network and no file access. Every outcome but the forced copy is reported as a
// download-manager event of the host.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/webapp/Implementation/DownloadResult.hpp"
#include "libs/webapp/Interface/DownloadConfiguration.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/net/UrlSession.hpp"
#include "system/runtime/Task.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace wirelet {

struct DownloadManager {
    /// Never fails. Runs its file and user-defaults work in the calling task.
    std::function<sys::Task<DownloadResult>()> downloadAndUnzipWebApp;

    /// What the operation reads beside its configuration.
    struct Environment {
        /// The staff switch `shouldForceHardcodedWebApp`, read when the operation starts.
        sys::UserDefaults defaults;
        /// The versioning file's session (the remote-content loader's, with its URL cache).
        sys::net::UrlSession* versioningFileSession;
        /// The archives' session: no cache, and bodies over the largest archive refused.
        sys::net::UrlSession* archiveSession;
        std::function<std::optional<std::filesystem::path>()> documentDirectory;
        std::int64_t appBuildNumber;
    };

    /// The standard user defaults, the loader's and the archive sessions, the documents folder
    /// and the main bundle's build number.
    static Environment liveEnvironment();

    static DownloadManager live(DownloadConfiguration configuration, lurkwell::Lurkwell lurkwell,
                                Environment environment = liveEnvironment());
};

/// The largest archive downloaded; a larger one fails before it is verified.
inline constexpr std::size_t largestWebAppArchive = 64u * 1024 * 1024;

/// The key of the stored build's folder name in the user defaults.
inline constexpr const char* cachedWebAppDocumentPathKey = "cachedWebAppDocumentPathKey";

/// "CFBundleVersion" read as a base-10 64-bit integer (an optional sign, then digits only); 0
/// when it is missing, not text or not such a number.
std::int64_t appBuildNumber(const std::optional<nlohmann::json>& bundleVersion);

} // namespace wirelet
