/*
 * Builds the app's settings from values compiled into the build and, when a configuration file is
 * named, lays that file's JSON members over them. The file path starts from the build's complete
 * settings, so a member the file leaves out keeps its earlier value. Addresses and texts pass
 * through two small helpers that throw AppConfigurationError with the origin in front, so one bad
 * value ends the whole load instead of being skipped. Choosing the file is a separate step that
 * neither opens it nor checks that it exists.
 */
#include "Velmora/App/AppBuildSettings.hpp"

#include "libs/bootstrap/BuildSettings.hpp"
#include "system/foundation/RegularFile.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace velmora {

namespace {

// Both a scheme and a host are required, so a relative text such as "/quiz" is refused even if it
// parses as a URL. `origin` and `name` only shape the message.
sys::URL absoluteURL(std::string_view text, const std::string& origin,
                     const std::string& name = "the backend's base URL") {
    auto url = sys::URL::fromString(text);
    if (!url || !url->scheme() || !url->host()) {
        throw AppConfigurationError(origin + ": " + name + " is not an absolute URL");
    }
    return *url;
}

// The member must exist: at() throws the JSON library's own exception for a missing one, not
// AppConfigurationError, which is why callers ask contains() first.
std::string textMember(const nlohmann::json& document, const char* name,
                       const std::string& origin) {
    const auto& member = document.at(name);
    // Nothing is converted: a number such as 12 is refused here with the member's name.
    if (!member.is_string()) {
        throw AppConfigurationError(origin + ": \"" + name + "\" is not a text");
    }
    return member.get<std::string>();
}

} // namespace

// The braces fill the first three members in declaration order. The others take their default
// initializers, which call the default...() functions, so a malformed address among those also
// throws from here.
AppBuildSettings AppBuildSettings::fromBuild() {
    AppBuildSettings settings{VELMORA_APP_STORE_ID,
                              absoluteURL(VELMORA_PRODUCTION_BACKEND_URL, "build settings"),
                              std::nullopt};
    settings.webAppSignaturePublicKey = VELMORA_WEBAPP_SIGNATURE_PUBLIC_KEY;
    return settings;
}

sys::URL AppBuildSettings::defaultArticlesBaseURL() {
    return absoluteURL(VELMORA_ARTICLES_BASE_URL, "build settings", "the articles' base URL");
}

sys::URL AppBuildSettings::defaultQuizServerBaseURL() {
    return absoluteURL(VELMORA_QUIZ_SERVER_BASE_URL, "build settings",
                       "the quiz server's base URL");
}

sys::URL AppBuildSettings::defaultArticleSourceWebsite() {
    return absoluteURL(VELMORA_ARTICLE_SOURCE_URL, "build settings", "the articles' source");
}

sys::URL AppBuildSettings::defaultAnalyticsBaseURL() {
    return absoluteURL(VELMORA_ANALYTICS_BASE_URL, "build settings",
                       "the analytics service's base URL");
}

sys::URL AppBuildSettings::defaultDiagnosticsBaseURL() {
    return absoluteURL(VELMORA_DIAGNOSTICS_BASE_URL, "build settings",
                       "the diagnostics service's base URL");
}

std::string AppBuildSettings::defaultAnalyticsSigningKey() {
    return wrapton::buildsettings::veskoWicketKey();
}

AppBuildSettings AppBuildSettings::fromFile(const std::filesystem::path& file) {
    const std::string origin = "app configuration " + file.string();
    std::optional<std::string> text;
    try {
        // The app configuration names a few addresses and switches.
        text = sys::readRegularFile(file, 1024 * 1024, sys::Links::follow);
    } catch (const sys::FileError& error) {
        throw AppConfigurationError(origin + ": cannot be read (" + error.what() + ")");
    }
    // An empty optional is a second way to fail besides the exception, and it must be ruled out
    // before *text is read.
    if (!text) {
        throw AppConfigurationError(origin + ": cannot be read");
    }
    // With exceptions turned off, malformed text yields a discarded value. That is not an object
    // either, so the next check catches broken syntax as well as a valid document like [1, 2].
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (!document.is_object()) {
        throw AppConfigurationError(origin + ": not a JSON object");
    }
    // The build's values must themselves be valid, even those the file replaces, because fromBuild
    // parses them before any override is applied.
    AppBuildSettings settings = fromBuild();
    if (document.contains("appStoreID")) {
        settings.appStoreID = textMember(document, "appStoreID", origin);
    }
    if (document.contains("baseURLs")) {
        const auto& baseURLs = document.at("baseURLs");
        if (!baseURLs.is_object()) {
            throw AppConfigurationError(origin + ": \"baseURLs\" is not an object");
        }
        // A member that is present but null still counts as contained, and textMember then throws.
        // To keep the default, the member has to be left out.
        if (baseURLs.contains("backend")) {
            settings.productionBackendURL =
                absoluteURL(textMember(baseURLs, "backend", origin), origin);
        }
        if (baseURLs.contains("ads")) {
            settings.adServerURL = absoluteURL(textMember(baseURLs, "ads", origin), origin,
                                               "the ad server's base URL");
        }
        if (baseURLs.contains("appServer")) {
            settings.articlesBaseURL = absoluteURL(textMember(baseURLs, "appServer", origin),
                                                   origin, "the articles' base URL");
            // One address moves both services; without "appServer" each keeps its own build
            // default.
            settings.quizServerBaseURL = settings.articlesBaseURL;
        }
        if (baseURLs.contains("analytics")) {
            settings.analyticsBaseURL = absoluteURL(textMember(baseURLs, "analytics", origin),
                                                    origin, "the analytics service's base URL");
        }
        if (baseURLs.contains("diagnostics")) {
            settings.diagnosticsBaseURL = absoluteURL(textMember(baseURLs, "diagnostics", origin),
                                                      origin, "the diagnostics service's base URL");
        }
        if (baseURLs.contains("encyclopedia")) {
            settings.encyclopediaSite = absoluteURL(textMember(baseURLs, "encyclopedia", origin),
                                                    origin, "the encyclopedia's site");
        }
        if (baseURLs.contains("articleSource")) {
            settings.articleSourceWebsite = absoluteURL(
                textMember(baseURLs, "articleSource", origin), origin, "the articles' source");
        }
    }
    // The three paths are stored as written: a relative one is not resolved against the
    // configuration file's folder, and existence is not checked.
    if (document.contains("caFile")) {
        settings.caFile = std::filesystem::path(textMember(document, "caFile", origin));
    }
    if (document.contains("cameraPhotos")) {
        settings.cameraPhotos = std::filesystem::path(textMember(document, "cameraPhotos", origin));
    }
    if (document.contains("photoLibrary")) {
        settings.photoLibrary = std::filesystem::path(textMember(document, "photoLibrary", origin));
    }
    if (document.contains("keys")) {
        const auto& keys = document.at("keys");
        if (!keys.is_object()) {
            throw AppConfigurationError(origin + ": \"keys\" is not an object");
        }
        if (keys.contains("webAppSignaturePublicKey")) {
            settings.webAppSignaturePublicKey =
                textMember(keys, "webAppSignaturePublicKey", origin);
        }
        if (keys.contains("analyticsWicketKey")) {
            settings.analyticsSigningKey = textMember(keys, "analyticsWicketKey", origin);
        }
    }
    return settings;
}

std::optional<std::filesystem::path> AppBuildSettings::configurationFile(int argc,
                                                                         const char* const* argv) {
    // The bound guarantees a value after the option. With {app, --config, a.json}, index 1 passes
    // as 2 < 3 and a.json is returned; with {app, --config}, 2 < 2 fails and the environment
    // decides. The first match wins.
    for (int index = 1; index + 1 < argc; ++index) {
        if (std::string_view(argv[index]) == "--config") {
            return std::filesystem::path(argv[index + 1]);
        }
    }
    const char* setting = std::getenv(configurationFileSetting);
    // A variable that is set but empty counts as not set.
    if (setting && *setting) {
        return std::filesystem::path(setting);
    }
    return std::nullopt;
}

} // namespace velmora
