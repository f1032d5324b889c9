// The typed record of the recognition service's settings in the platform app configuration.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/URL.hpp"

#include <stdexcept>
#include <string>

namespace velmora {

class PlatformsAppConfig {
public:
    struct MathPixProvider {
        std::string appID;
        std::string apiKey;
        sys::URL endpoint;

        explicit MathPixProvider(const sys::Decoder& decoder);
        MathPixProvider(std::string appID, std::string apiKey, sys::URL endpoint)
            : appID(std::move(appID))
            , apiKey(std::move(apiKey))
            , endpoint(std::move(endpoint)) {}
    };
    struct Providers {
        MathPixProvider mathpix;
        explicit Providers(const sys::Decoder& decoder);
    };
    struct Config {
        Providers providers;
        explicit Config(const sys::Decoder& decoder);
    };

    /// The app configuration lacks the record or holds it in another shape. The message names
    /// the missing member, never a value.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// Decodes the record from an app configuration; throws `Error`.
    explicit PlatformsAppConfig(const sys::JSONNode& appConfiguration);

    /// The record of the platform app configuration, decoded once per process under a
    /// once-only guard; throws `Error` (every time) when it cannot be decoded.
    static const PlatformsAppConfig& shared();

    Config config;
};

} // namespace velmora
