/*
 * Turns the untyped app configuration into a typed record through nested decoding constructors:
 * Config decodes Providers, which decodes MathPixProvider. A decoding error from any depth becomes
 * the class's own Error, and shared() keeps either the record or that Error.
 */
#include "Velmora/Configuration/PlatformsAppConfig.hpp"

#include "Velmora/Configuration/PlatformAppConfiguration.hpp"
#include "system/foundation/CodingError.hpp"

#include <variant>

namespace velmora {

// Members initialise in their declared order, so when several keys are bad the error names the
// first of appID, apiKey and endpoint.
PlatformsAppConfig::MathPixProvider::MathPixProvider(const sys::Decoder& decoder)
    : appID(decoder.decode<std::string>("appID"))
    , apiKey(decoder.decode<std::string>("apiKey"))
    , endpoint([&] {
        auto url = sys::URL::fromString(decoder.decode<std::string>("endpoint"));
        if (!url) {
            // Raised through the decoder, so the outer constructor converts it just as it does a
            // missing key.
            throw decoder.dataCorrupted("The endpoint is not a valid URL.");
        }
        return std::move(*url);
    }()) {}

PlatformsAppConfig::Providers::Providers(const sys::Decoder& decoder)
    : mathpix(decoder.decode<MathPixProvider>("mathpix")) {}

PlatformsAppConfig::Config::Config(const sys::Decoder& decoder)
    : providers(decoder.decode<Providers>("providers")) {}

PlatformsAppConfig::PlatformsAppConfig(const sys::JSONNode& appConfiguration)
    : config([&] {
        try {
            return sys::Decoder(appConfiguration).decode<Config>();
        } catch (const sys::DecodingError& error) {
            throw Error("The recognition service is not configured: " +
                        sys::describe(error.codingPath()) + " " + error.debugDescription());
        }
    }()) {}

const PlatformsAppConfig& PlatformsAppConfig::shared() {
    // The function-local static is the once-only guard: concurrent first calls build it once.
    static const std::variant<PlatformsAppConfig, Error> record =
        [&]() -> std::variant<PlatformsAppConfig, Error> {
        try {
            return PlatformsAppConfig(platformAppConfiguration());
        } catch (const Error& error) {
            // Returned as a value, since an exception leaving the initialiser would leave the
            // static unset and make the next call decode again.
            return error;
        }
    }();
    if (const auto* error = std::get_if<Error>(&record)) {
        throw *error;
    }
    return std::get<PlatformsAppConfig>(record);
}

} // namespace velmora
