// The ad-network conversion value: the strategy that decides how it reaches the system, the
// backend's reply, and the client of the system's ad-network attribution.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace adnetwork {

enum class SKANStrategy { ignore, old, skan3, skan4 };

struct AdNetwork {
    enum class CoarseConversionValue { low, medium, high };

    // Synchronous, never fail, callable from any thread: the system tells nothing back.
    using Register = std::function<void()>;
    using UpdateConversionValue = std::function<void(std::int64_t fineValue)>;
    using UpdatePostbackConversionValue = std::function<void(
        std::int64_t fineValue, std::optional<CoarseConversionValue> coarseValue, bool lockWindow)>;

    Register _register;
    UpdateConversionValue _updateConversionValue;
    UpdatePostbackConversionValue _updatePostbackConversionValue;

    // The system's attribution: the conversion value from 14.0 on (nothing before); the
    // postback value with a coarse value from 16.1 on, else the fine value alone.
    static AdNetwork live();
};

std::string_view rawValue(SKANStrategy strategy);
std::string_view rawValue(AdNetwork::CoarseConversionValue value);
std::optional<SKANStrategy> skanStrategyFromRawValue(std::string_view text);
std::optional<AdNetwork::CoarseConversionValue> coarseValueFromRawValue(std::string_view text);

// The strategy coded as its text; any other text does not decode.
struct CodedSKANStrategy {
    SKANStrategy value;
    CodedSKANStrategy(SKANStrategy value)
        : value(value) {}
    explicit CodedSKANStrategy(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

// The backend's reply: {"conversion_value": <integer>, "coarse_value": "low"|"medium"|"high"},
// both optional (null counts as absent); an unknown coarse text fails the decoding. Only the
// present fields are written.
struct AdNetworkResponse {
    std::optional<std::int64_t> fineValue;
    std::optional<AdNetwork::CoarseConversionValue> coarseValue;

    AdNetworkResponse() = default;
    explicit AdNetworkResponse(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

} // namespace adnetwork
