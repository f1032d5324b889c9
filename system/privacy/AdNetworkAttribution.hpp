// Stands for the platform's ad-network attribution: app registration and the conversion values
// handed to it, accepted or refused by the running system's version.
#pragma once

#include "system/foundation/OperatingSystemVersion.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sys::privacy {

class AdNetworkAttribution {
public:
    enum class CoarseValue { low, medium, high };

    // One call the system accepted, with the version it ran on.
    struct Accepted {
        enum class Kind { registration, conversionValue, postbackConversionValue };
        Kind kind;
        std::int64_t fineValue = 0;
        std::optional<CoarseValue> coarseValue;
        bool lockWindow = false;
        OperatingSystemVersion version;
        friend bool operator==(const Accepted&, const Accepted&) = default;
    };

    static AdNetworkAttribution& shared();

    // Registration is always accepted.
    void registerAppForAdNetworkAttribution();
    // Accepted from 14.0 on, for fine values 0 to 63.
    bool updateConversionValue(std::int64_t fineValue);
    // Accepted from 16.1 on, for fine values 0 to 63.
    bool updatePostbackConversionValue(std::int64_t fineValue, CoarseValue coarseValue,
                                       bool lockWindow);

    std::vector<Accepted> accepted() const;
    void reset();

private:
    mutable std::mutex mutex_;
    std::vector<Accepted> accepted_;
};

} // namespace sys::privacy
