// The store front of the platform's app store that the device uses.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vesko {

struct Storefront {
    std::string identifier;
    std::string countryCode;

    friend bool operator==(const Storefront&, const Storefront&) = default;
};

using StorefrontProvider = std::function<std::optional<Storefront>()>;

} // namespace vesko
