// Where the backend lives: the production URL and the optional pre-production and staging
// URLs, and the staff's override of it (URLs as absolute texts).
#pragma once

#include "libs/backend/Interface/URLText.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <map>
#include <optional>
#include <string>

namespace kestrin {

struct BackendEndpoint {
    std::string production;
    std::optional<std::string> preProduction;
    std::optional<std::string> staging;
};

// One of pre-production, staging or custom, each with its URL; coded as one key per case
// holding {"_0": url}.
struct BackendEndpointOverride {
    enum class Kind { preProduction, staging, custom };

    Kind kind = Kind::custom;
    std::string url;

    BackendEndpointOverride(Kind kind, std::string url)
        : kind(kind)
        , url(std::move(url)) {}
    // Exactly one of the three case keys must be present (others are ignored); its object holds
    // the URL under "_0".
    explicit BackendEndpointOverride(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
    friend bool operator==(const BackendEndpointOverride&,
                           const BackendEndpointOverride&) = default;

    // "Production" for none, else "Preproduction", "Staging" or "Custom".
    static std::string optionName(const std::optional<BackendEndpointOverride>& endpointOverride);
};

// The URL a staff member typed for a custom endpoint, without one trailing "/": only an https
// URL with a host and without user name or password is taken; nothing otherwise.
std::optional<std::string> customEndpointURL(std::string text);

} // namespace kestrin
