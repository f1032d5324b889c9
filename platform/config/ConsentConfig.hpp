// The configuration's consent-service section; decoded and kept, read by nothing.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <map>
#include <optional>
#include <string>

namespace tilvane {

struct ConsentConfig {
    std::optional<std::string> appId;
    std::optional<std::string> appURL;
    std::map<std::string, std::string> categories;
    std::map<std::string, std::string> purposes;

    // `purposes` starts empty.
    ConsentConfig(std::optional<std::string> appId, std::optional<std::string> appURL,
                  std::map<std::string, std::string> categories);
    explicit ConsentConfig(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

} // namespace tilvane
