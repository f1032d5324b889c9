// The configuration's authentication-server section; decoded and kept, read by nothing.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <optional>
#include <string>

namespace tilvane {

struct AuthConfig {
    std::string apiKey;
    // Read from and written to the member "serverUrl".
    std::optional<std::string> baseURL;

    AuthConfig(std::string apiKey, std::optional<std::string> baseURL);
    explicit AuthConfig(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

} // namespace tilvane
