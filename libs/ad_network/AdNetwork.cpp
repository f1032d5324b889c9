/*
 * Translates strategies and coarse values to and from their texts, codes the backend's reply with
 * them, and builds the client that passes conversion values to the system's shared attribution.
 * Reading a text searches the same name tables that writing uses, so both directions agree. The
 * client checks the system version at each call, not when it is built, so one client can behave
 * differently after the version changes.
 */
#include "libs/ad_network/AdNetwork.hpp"

#include "system/foundation/OperatingSystemVersion.hpp"
#include "system/privacy/AdNetworkAttribution.hpp"

#include <array>
#include <string>

namespace adnetwork {
namespace {

using sys::privacy::AdNetworkAttribution;

AdNetworkAttribution::CoarseValue systemValue(AdNetwork::CoarseConversionValue value) {
    switch (value) {
    case AdNetwork::CoarseConversionValue::low:
        return AdNetworkAttribution::CoarseValue::low;
    case AdNetwork::CoarseConversionValue::medium:
        return AdNetworkAttribution::CoarseValue::medium;
    case AdNetwork::CoarseConversionValue::high:
        return AdNetworkAttribution::CoarseValue::high;
    }
    // Reached only by a value outside the enumerators; the switch has no default, and without this
    // return the function would run off its end.
    return AdNetworkAttribution::CoarseValue::low;
}

// Serves both as the client's plain update and as the fallback of the postback update. Before 14
// it returns without a call, and the caller is not told.
void updateConversionValue(std::int64_t fineValue) {
    if (sys::isOperatingSystemAtLeast(14)) {
        AdNetworkAttribution::shared().updateConversionValue(fineValue);
    }
}

} // namespace

AdNetwork AdNetwork::live() {
    return AdNetwork{
        [] { AdNetworkAttribution::shared().registerAppForAdNetworkAttribution(); },
        updateConversionValue,
        [](std::int64_t fineValue, std::optional<CoarseConversionValue> coarseValue,
           bool lockWindow) {
            // Both conditions must hold: 16.1 without a coarse value, or 16.0 with one, falls
            // through to the fine value alone, and lockWindow is then dropped.
            if (sys::isOperatingSystemAtLeast(16, 1) && coarseValue) {
                AdNetworkAttribution::shared().updatePostbackConversionValue(
                    fineValue, systemValue(*coarseValue), lockWindow);
                return;
            }
            updateConversionValue(fineValue);
        },
    };
}

std::string_view rawValue(SKANStrategy strategy) {
    // The names stand in the enumerators' order, since the value is the index: skan3 is 2 and
    // gives names[2]. The index is unchecked, so a new enumerator needs its name at the same
    // position, and a place in the list that skanStrategyFromRawValue searches.
    constexpr std::array<std::string_view, 4> names{"ignore", "old", "skan3", "skan4"};
    return names[static_cast<std::size_t>(strategy)];
}

std::string_view rawValue(AdNetwork::CoarseConversionValue value) {
    constexpr std::array<std::string_view, 3> names{"low", "medium", "high"};
    return names[static_cast<std::size_t>(value)];
}

std::optional<SKANStrategy> skanStrategyFromRawValue(std::string_view text) {
    for (const auto strategy :
         {SKANStrategy::ignore, SKANStrategy::old, SKANStrategy::skan3, SKANStrategy::skan4}) {
        if (rawValue(strategy) == text) {
            return strategy;
        }
    }
    return std::nullopt;
}

std::optional<AdNetwork::CoarseConversionValue> coarseValueFromRawValue(std::string_view text) {
    using Value = AdNetwork::CoarseConversionValue;
    for (const auto value : {Value::low, Value::medium, Value::high}) {
        if (rawValue(value) == text) {
            return value;
        }
    }
    return std::nullopt;
}

// The starting value ignore never gets out as a result: an unknown text throws before construction
// completes.
CodedSKANStrategy::CodedSKANStrategy(const sys::Decoder& decoder)
    : value(SKANStrategy::ignore) {
    const auto text = decoder.decode<std::string>();
    const auto found = skanStrategyFromRawValue(text);
    if (!found) {
        throw decoder.dataCorrupted("Cannot initialize SKANStrategy from invalid String value " +
                                    text);
    }
    value = *found;
}

void CodedSKANStrategy::encode(sys::Encoder& encoder) const {
    encoder.encode(std::string(rawValue(value)));
}

AdNetworkResponse::AdNetworkResponse(const sys::Decoder& decoder)
    : fineValue(decoder.decodeIfPresent<std::int64_t>("conversion_value")) {
    if (const auto text = decoder.decodeIfPresent<std::string>("coarse_value")) {
        coarseValue = coarseValueFromRawValue(*text);
        // Inside this branch a text was present, so an empty result means an unknown word, not a
        // missing field. Without the throw the two would look the same to callers.
        if (!coarseValue) {
            throw decoder.dataCorrupted(
                "Cannot initialize CoarseConversionValue from invalid String value " + *text);
        }
    }
}

void AdNetworkResponse::encode(sys::Encoder& encoder) const {
    encoder.encodeIfPresent("conversion_value", fineValue);
    if (coarseValue) {
        encoder.encode("coarse_value", std::string(rawValue(*coarseValue)));
    }
}

} // namespace adnetwork
