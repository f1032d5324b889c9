/*
 * Reads the section from "apiKey", which must be present, and "serverUrl", which may be absent,
 * and writes both back under the same two names.
 */
#include "platform/config/AuthConfig.hpp"

namespace tilvane {

AuthConfig::AuthConfig(std::string apiKey, std::optional<std::string> baseURL)
    : apiKey(std::move(apiKey))
    , baseURL(std::move(baseURL)) {}

AuthConfig::AuthConfig(const sys::Decoder& decoder)
    : apiKey(decoder.decode<std::string>("apiKey"))
    , baseURL(decoder.decodeIfPresent<std::string>("serverUrl")) {}

void AuthConfig::encode(sys::Encoder& encoder) const {
    encoder.encode("apiKey", apiKey);
    encoder.encode("serverUrl", baseURL);
}

} // namespace tilvane
