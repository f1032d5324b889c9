// An option applied to every query of a keychain store.
#pragma once

#include <compare>
#include <set>
#include <string>

namespace storages {

struct SecretsStorageOption {
    enum class Case { accessGroup, thisDeviceOnly };

    static SecretsStorageOption accessGroup(std::string group) {
        return SecretsStorageOption{Case::accessGroup, std::move(group)};
    }
    static SecretsStorageOption thisDeviceOnly() {
        return SecretsStorageOption{Case::thisDeviceOnly, {}};
    }

    Case kind;
    std::string group; // the access group of `accessGroup`; empty otherwise

    friend auto operator<=>(const SecretsStorageOption&, const SecretsStorageOption&) = default;
};

using SecretsStorageOptions = std::set<SecretsStorageOption>;

} // namespace storages
