// The app's settings that belong to the build, not to the code: the store identifier, the
// backend's base URL, the articles service with its source site, the quiz server, the analytics
// and diagnostics services with the analytics signing key, and the web app's signature public
// key. Each has a default from the build's CMake cache; the app-side configuration
// that the local services write (velmora-services
// --print-config), named on the command line or by VELMORA_APP_CONFIG, overrides them for a run
// against those services.
#pragma once

#include "system/foundation/URL.hpp"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace velmora {

// The app configuration file could not be read; the message names the file and the member.
class AppConfigurationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AppBuildSettings {
    // The environment setting that names the app configuration file.
    static constexpr const char* configurationFileSetting = "VELMORA_APP_CONFIG";

    // The product's store identifier (`appID` of the bootstrap).
    std::string appStoreID;
    // The HTTPS base URL of the maker's backend.
    sys::URL productionBackendURL;
    // The certificate authority the services' certificates are signed by, when they name one.
    std::optional<std::filesystem::path> caFile;
    // The local ad server's base URL, when the configuration names one; the ad SDKs load from
    // it (the setting VELMORA_AD_SERVER), and without it every ad load ends in no fill.
    std::optional<sys::URL> adServerURL = std::nullopt;
    // The folder of JPEG photos the camera sees, and the folder that is the photo library.
    std::optional<std::filesystem::path> cameraPhotos = std::nullopt;
    std::optional<std::filesystem::path> photoLibrary = std::nullopt;
    // The base URL of the app server's articles service.
    sys::URL articlesBaseURL = defaultArticlesBaseURL();
    // The base URL of the app server's quiz service (the quiz server).
    sys::URL quizServerBaseURL = defaultQuizServerBaseURL();
    // The site the articles' "copyright" link opens.
    sys::URL articleSourceWebsite = defaultArticleSourceWebsite();
    // The encyclopedia that every language's searches and article pages go to, when the
    // configuration names one; else each language's own edition of the real encyclopedia.
    std::optional<sys::URL> encyclopediaSite = std::nullopt;
    // The Ed25519 public key (Base64 of its DER structure) that verifies downloaded web-app
    // bundles; empty when the build names none, and then no download is trusted.
    std::string webAppSignaturePublicKey = {};
    // The base URLs of the analytics service (its events go to "<base>/v4/events") and of the
    // diagnostics service, and the key that signs the analytics uploads.
    sys::URL analyticsBaseURL = defaultAnalyticsBaseURL();
    sys::URL diagnosticsBaseURL = defaultDiagnosticsBaseURL();
    std::string analyticsSigningKey = defaultAnalyticsSigningKey();

    static sys::URL defaultArticlesBaseURL();
    static sys::URL defaultArticleSourceWebsite();
    static sys::URL defaultQuizServerBaseURL();
    static sys::URL defaultAnalyticsBaseURL();
    static sys::URL defaultDiagnosticsBaseURL();
    static std::string defaultAnalyticsSigningKey();

    // The build's own values (CMake cache).
    static AppBuildSettings fromBuild();
    // The build's values with the members of the JSON object in `file` over them:
    // "appStoreID" (text), "baseURLs" → "backend", "ads", "appServer" (the articles, quiz and
    // statistics services), "encyclopedia", "articleSource", "analytics" and "diagnostics"
    // (absolute URL texts), "caFile",
    // "cameraPhotos" and "photoLibrary" (texts), "keys" → "webAppSignaturePublicKey" and
    // "analyticsWicketKey" (texts); other members are ignored. Throws AppConfigurationError on an
    // unreadable file, a document that is not an object, or a member of the wrong type.
    static AppBuildSettings fromFile(const std::filesystem::path& file);
    // The file named by "--config <file>" among the arguments, else by the environment
    // setting; none when neither names one.
    static std::optional<std::filesystem::path> configurationFile(int argc,
                                                                  const char* const* argv);
};

} // namespace velmora
