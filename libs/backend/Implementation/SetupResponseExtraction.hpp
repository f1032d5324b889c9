// Turns the body of a setup reply into the full setup response: decides where the app settings
// come from (the cache, the reply itself, or the default and overrides documents it names),
// downloads and merges what is needed, hands both halves to the cache and reports the outcome.
#pragma once

#include "libs/backend/Implementation/KestrinDebugEvents.hpp"
#include "libs/backend/Implementation/KestrinState.hpp"
#include "libs/backend/Implementation/Networking/NetworkClient.hpp"
#include "libs/backend/Interface/KestrinError.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <functional>
#include <utility>

namespace kestrin {

template <class AppSettings>
using CacheSetupResponse = std::function<void(
    std::optional<typename State<AppSettings>::CachedAppSettings> appSettings,
    const typename State<AppSettings>::CachedWithoutAppSettings& withoutAppSettings)>;

template <class AppSettings>
struct ExtractedSetupResponse {
    SetupResponse<AppSettings> response;
    AppSettingsExtractionType type;
};

namespace detail {

inline constexpr const char* extractionFile = "Kestrin/Implementation/Kestrin+SetupRequest";
inline constexpr const char* extractionFunction =
    "extractAndCacheSetupResponse(responseData:cachedSetupResponse:cacheSetupResponse:"
    "networkClient:lurkwell:)";

// The base object with every top-level entry of the overrides set on it.
inline sys::JSONNode merged(sys::JSONNode base, const sys::JSONNode& overrides) {
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        base[it.key()] = it.value();
    }
    return base;
}

// The reply body as a JSON object, for its "settings" entry.
inline sys::JSONNode replyObject(const sys::Data& body) {
    sys::JSONNode reply;
    try {
        reply = sys::JSONDecoder::parse(sys::stringFromData(body));
    } catch (...) {
        throw invalidResponseType(SetupResponseError::InvalidJSONObject{std::current_exception()});
    }
    if (!reply.is_object()) {
        throw invalidResponseType(SetupResponseError::InvalidJSONObject{std::make_exception_ptr(
            invalidResponseType(SetupResponseError::InvalidJSONDictionary{}))});
    }
    return reply;
}

// The merged document is decoded by the very reader that reads the cached state at a later
// launch, with its checks ("__raw_settings__" must be an object ...), so that nothing is cached
// that a later launch would refuse.
template <class AppSettings>
std::pair<AppSettingsWithAsJSONValue<AppSettings>, sys::Data>
decodeMerged(const sys::JSONNode& object) {
    try {
        const std::string text = sys::JSONEncoder::write(object);
        sys::Data bytes(text.begin(), text.end());
        auto settings = sys::JSONDecoder().decode<AppSettingsWithAsJSONValue<AppSettings>>(bytes);
        return {std::move(settings), std::move(bytes)};
    } catch (...) {
        throw invalidResponseType(
            SetupResponseError::InvalidAppSettingsDictionary{std::current_exception()});
    }
}

inline sys::Task<sys::JSONNode> download(NetworkClient client, std::string url) {
    co_return co_await client._downloadSettings(url);
}

// Both documents at once; the default one is waited for first. When it fails, the overrides
// download is cancelled and awaited before the failure is passed on.
inline sys::Task<std::pair<sys::JSONNode, sys::JSONNode>>
downloadBoth(NetworkClient client, std::string defaultURL, std::string overridesURL) {
    sys::Executor& executor = co_await sys::thisExecutor();
    auto overrides = sys::spawn(executor, download(client, overridesURL));
    auto defaults = sys::spawn(executor, download(client, defaultURL));
    std::exception_ptr failure;
    sys::JSONNode defaultDocument;
    try {
        defaultDocument = co_await defaults;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        overrides.cancel();
        try {
            co_await overrides;
        } catch (...) {
        }
        std::rethrow_exception(failure);
    }
    sys::JSONNode overridesDocument = co_await overrides;
    co_return std::make_pair(std::move(defaultDocument), std::move(overridesDocument));
}

} // namespace detail

// Throws invalidResponseType (without any event) when the body is not a setup reply; every
// later failure is tracked and thrown, and then nothing is handed to the cache.
template <class AppSettings>
sys::Task<ExtractedSetupResponse<AppSettings>>
extractAndCacheSetupResponse(sys::Data responseData,
                             std::optional<SetupResponse<AppSettings>> cachedSetupResponse,
                             CacheSetupResponse<AppSettings> cacheSetupResponse,
                             NetworkClient networkClient, lurkwell::Lurkwell lurkwell) {
    using StateType = State<AppSettings>;
    using Without = SetupResponseWithoutAppSettings<AppSettings>;

    std::optional<Without> without;
    try {
        without.emplace(sys::JSONDecoder().decode<Without>(responseData));
    } catch (...) {
        throw KestrinError(KestrinError::InvalidResponseType{std::current_exception()});
    }
    const auto& operations = lurkwell.failableOperations;
    operations.trackStarted(appSettingsExtraction(std::nullopt, nullptr), std::nullopt,
                            detail::extractionFile, detail::extractionFunction, __LINE__);

    const typename StateType::CachedWithoutAppSettings cachedWithout(responseData, *without);
    // An unchanged hash reuses the cached settings; without any hash they are resolved again.
    const bool hashUnchanged = cachedSetupResponse && without->settingsHash &&
                               cachedSetupResponse->settingsHash == without->settingsHash;
    AppSettingsExtractionType type = hashUnchanged ? AppSettingsExtractionType::cache
                                     : !without->defaultSettingsURL && !without->overridesURL
                                         ? AppSettingsExtractionType::setupResponseOnly
                                     : without->defaultSettingsURL && without->overridesURL
                                         ? AppSettingsExtractionType::defaultAndOverridesURLs
                                     : without->defaultSettingsURL
                                         ? AppSettingsExtractionType::defaultURLOnly
                                         : AppSettingsExtractionType::overridesURLOnly;
    std::exception_ptr failure;
    std::optional<SetupResponse<AppSettings>> response;
    try {
        switch (type) {
        case AppSettingsExtractionType::cache:
            response.emplace(without->makeSetupResponse(cachedSetupResponse->settings.appSettings,
                                                        cachedSetupResponse->settings.asJSONValue));
            cacheSetupResponse(std::nullopt, cachedWithout);
            break;
        case AppSettingsExtractionType::setupResponseOnly: {
            std::optional<AppSettingsWithAsJSONValue<AppSettings>> appSettings;
            try {
                appSettings.emplace(
                    sys::JSONDecoder().decode<AppSettingsWithAsJSONValue<AppSettings>>(
                        responseData));
            } catch (...) {
                throw KestrinError(KestrinError::InvalidResponseType{std::current_exception()});
            }
            response.emplace(
                without->makeSetupResponse(appSettings->appSettings, appSettings->asJSONValue));
            cacheSetupResponse(typename StateType::CachedAppSettings(responseData, *appSettings),
                               cachedWithout);
            break;
        }
        case AppSettingsExtractionType::overridesURLOnly:
            throw invalidResponseType(SetupResponseError::MissingDefaultsWithOverridesURL{});
        case AppSettingsExtractionType::defaultURLOnly:
        case AppSettingsExtractionType::defaultAndOverridesURLs: {
            sys::JSONNode base;
            sys::JSONNode overrides = sys::JSONNode::object();
            if (type == AppSettingsExtractionType::defaultURLOnly) {
                base = co_await detail::download(networkClient, *without->defaultSettingsURL);
                const sys::JSONNode reply = detail::replyObject(responseData);
                const auto settings = reply.find("settings");
                if (settings != reply.end() && settings->is_object()) {
                    overrides = *settings;
                }
            } else {
                auto documents = co_await detail::downloadBoth(
                    networkClient, *without->defaultSettingsURL, *without->overridesURL);
                base = std::move(documents.first);
                overrides = std::move(documents.second);
            }
            auto [appSettings, bytes] =
                detail::decodeMerged<AppSettings>(detail::merged(std::move(base), overrides));
            response.emplace(
                without->makeSetupResponse(appSettings.appSettings, appSettings.asJSONValue));
            cacheSetupResponse(typename StateType::CachedAppSettings(std::move(bytes), appSettings),
                               cachedWithout);
            break;
        }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        operations.trackFailed(appSettingsExtraction(type, failure), std::nullopt, failure,
                               detail::extractionFile, detail::extractionFunction, __LINE__);
        std::rethrow_exception(failure);
    }
    operations.trackCompleted(appSettingsExtraction(type, nullptr), std::nullopt,
                              detail::extractionFile, detail::extractionFunction, __LINE__);
    co_return ExtractedSetupResponse<AppSettings>{std::move(*response), type};
}

} // namespace kestrin
