// What the app needs of its web-app client: register the "Settings" module's functions, start
// the client, and let the web app react to a named trigger. `live` is the app's one client over
// the web-app host library, configured from the backend settings, the build and the bundle.
#pragma once

#include "Velmora/AppSettings.hpp"
#include "Velmora/AppWrapton.hpp"
#include "libs/webapp/Interface/DownloadConfiguration.hpp"
#include "system/runtime/Task.hpp"
#include "system/sdk/appservices/AppServices.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velmora {

struct AppWirelet {
    // Registers "Settings.get" on the client.
    std::function<void()> exposeSettingsModule;
    // Readies the web app and its bridge.
    std::function<sys::Task<>()> start;
    std::function<void(const std::string& trigger)> evaluateTrigger;

    // The live client, built once on the first use of any operation (always after the
    // bootstrap's setup is ready: the versioning file's URL comes from the backend settings).
    // `signaturePublicKey` is the build's key for downloaded bundles. When no configuration can
    // be made (see wireletDownloadConfiguration), the operations say so once on the error
    // stream and do nothing: start returns at once and triggers show nothing.
    static AppWirelet live(AppWraptonClient wrapton, std::string signaturePublicKey,
                           sys::sdk::AppServices& appServices);
};

// The web app's download configuration: the versioning file's URL from the settings, the copy
// shipped in the bundle ("dist/index.html" under `bundlePath`) and the build's public key. None
// when the settings' URL is not an absolute URL or the bundle holds no copy.
std::optional<wirelet::DownloadConfiguration>
wireletDownloadConfiguration(const AppSettings& settings, const std::filesystem::path& bundlePath,
                             const std::string& signaturePublicKey);

} // namespace velmora
