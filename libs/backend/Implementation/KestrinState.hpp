// Everything the backend client keeps across launches: the two cached halves of the last setup
// response, the staff's backend-endpoint override and favourite experiments.
#pragma once

#include "libs/backend/Implementation/SetupResponseWithoutAppSettings.hpp"
#include "libs/backend/Interface/BackendEndpoint.hpp"
#include "libs/foundation/Cached.hpp"
#include "system/foundation/JSONDecoder.hpp"

#include <exception>
#include <set>
#include <string>
#include <vector>

namespace kestrin {

template <class AppSettings>
struct State {
    using BackendEndpointOverride = kestrin::BackendEndpointOverride;
    using CachedAppSettings = tamblin::Cached<AppSettingsWithAsJSONValue<AppSettings>>;
    using CachedWithoutAppSettings = tamblin::Cached<SetupResponseWithoutAppSettings<AppSettings>>;

    std::optional<BackendEndpointOverride> backendEndpointOverride;
    CachedAppSettings appSettingsWithAsJSONValue;
    CachedWithoutAppSettings setupResponseWithoutAppSettings;
    std::set<std::string> secretMenuFavouriteExperiments;
    // Why a stored override could not be read and was left out; the rest of the state is kept.
    // Not stored, not compared.
    std::exception_ptr droppedEndpointOverride;

    // Set (true) when the app settings are read from the bytes of the setup response's half.
    static constexpr const char* appSettingsFromSetupResponseKey = "appSettingsFromSetupResponse";

    // The empty state: no override, both halves not present, no favourites.
    State() = default;
    State(std::optional<CachedWithoutAppSettings> withoutAppSettings,
          std::optional<CachedAppSettings> appSettings,
          std::optional<BackendEndpointOverride> endpointOverride, std::set<std::string> favourites)
        : backendEndpointOverride(std::move(endpointOverride))
        , secretMenuFavouriteExperiments(std::move(favourites)) {
        if (appSettings) {
            appSettingsWithAsJSONValue = std::move(*appSettings);
        }
        if (withoutAppSettings) {
            setupResponseWithoutAppSettings = std::move(*withoutAppSettings);
        }
    }

    explicit State(const sys::Decoder& decoder)
        : setupResponseWithoutAppSettings(
              decoder.decode<CachedWithoutAppSettings>("setupResponseWithoutAppSettings")) {
        try {
            backendEndpointOverride =
                decoder.decodeIfPresent<BackendEndpointOverride>("backendEndpointOverride");
        } catch (const sys::DecodingError&) {
            droppedEndpointOverride = std::current_exception();
        }
        if (decoder.decodeIfPresent<bool>(appSettingsFromSetupResponseKey).value_or(false)) {
            const auto bytes = setupResponseWithoutAppSettings.encoded();
            if (!bytes) {
                throw decoder.dataCorrupted("The app settings name a setup response that is not "
                                            "there.");
            }
            appSettingsWithAsJSONValue = CachedAppSettings(
                *bytes, sys::JSONDecoder().decode<AppSettingsWithAsJSONValue<AppSettings>>(*bytes));
        } else {
            appSettingsWithAsJSONValue =
                decoder.decode<CachedAppSettings>("appSettingsWithAsJSONValue");
        }
        const auto favourites =
            decoder.decode<std::vector<std::string>>("secretMenuFavouriteExperiments");
        secretMenuFavouriteExperiments =
            std::set<std::string>(favourites.begin(), favourites.end());
    }

    // Each document is kept once: app settings read from the setup reply itself (the same
    // bytes as the other half) are written as a mark that names that half.
    void encode(sys::Encoder& encoder) const {
        encoder.encodeIfPresent("backendEndpointOverride", backendEndpointOverride);
        const auto appSettingsBytes = appSettingsWithAsJSONValue.encoded();
        if (appSettingsBytes && appSettingsBytes == setupResponseWithoutAppSettings.encoded()) {
            encoder.encode("appSettingsWithAsJSONValue", CachedAppSettings());
            encoder.encode(appSettingsFromSetupResponseKey, true);
        } else {
            encoder.encode("appSettingsWithAsJSONValue", appSettingsWithAsJSONValue);
        }
        encoder.encode("setupResponseWithoutAppSettings", setupResponseWithoutAppSettings);
        encoder.encode("secretMenuFavouriteExperiments",
                       std::vector<std::string>(secretMenuFavouriteExperiments.begin(),
                                                secretMenuFavouriteExperiments.end()));
    }

    friend bool operator==(const State& a, const State& b) {
        return a.backendEndpointOverride == b.backendEndpointOverride &&
               a.appSettingsWithAsJSONValue == b.appSettingsWithAsJSONValue &&
               a.setupResponseWithoutAppSettings == b.setupResponseWithoutAppSettings &&
               a.secretMenuFavouriteExperiments == b.secretMenuFavouriteExperiments;
    }

    // The setup response rebuilt from the two halves; none unless both are present.
    std::optional<SetupResponse<AppSettings>> cachedSetupResponse() const {
        const auto withoutAppSettings = setupResponseWithoutAppSettings.wrappedValue();
        if (!withoutAppSettings) {
            return std::nullopt;
        }
        const auto appSettings = appSettingsWithAsJSONValue.wrappedValue();
        if (!appSettings) {
            return std::nullopt;
        }
        return withoutAppSettings->makeSetupResponse(appSettings->appSettings,
                                                     appSettings->asJSONValue);
    }

    State with(CachedWithoutAppSettings withoutAppSettings) const {
        State copy = *this;
        copy.setupResponseWithoutAppSettings = std::move(withoutAppSettings);
        return copy;
    }

    State clearingCachedSetupResponse() const {
        State copy = *this;
        copy.appSettingsWithAsJSONValue = CachedAppSettings();
        copy.setupResponseWithoutAppSettings = CachedWithoutAppSettings();
        return copy;
    }
};

} // namespace kestrin
