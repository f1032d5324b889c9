// The ids and keys of the outside services the app calls, read from the platform app
// configuration so that no build carries them in its code, and the endpoints a deployment
// points elsewhere (another server, the local services of a development run).
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/URL.hpp"

#include <optional>
#include <string>

namespace velmora {

/// Each is absent when the configuration does not hold it as text. None of them may appear in
/// a log line or an error message.
struct ServiceKeys {
    std::optional<std::string> answerServiceAppId; ///< "providers" → "wolframalpha" → "appID"
    std::optional<std::string> translationApiKey;  ///< "providers" → "translation" → "apiKey"
    std::optional<std::string> videoSearchApiKey;  ///< "providers" → "youtube" → "apiKey"
    /// "providers" → "wolframalpha", "translation", "youtube" → "endpoint": each only when it is
    /// an absolute HTTPS URL.
    std::optional<sys::URL> answerServiceEndpoint = std::nullopt;
    std::optional<sys::URL> translationEndpoint = std::nullopt;
    std::optional<sys::URL> videoSearchEndpoint = std::nullopt;

    static ServiceKeys from(const sys::JSONNode& appConfiguration);
    /// The keys of the platform app configuration, read once.
    static const ServiceKeys& shared();
};

} // namespace velmora
