/*
 * Reports a conversion value as an analytics event, adding the coarse value's key only when there
 * is one, so that its absence shows as a missing key and not as a made-up text.
 */
#include "libs/ad_network/ConversionValueUpdate.hpp"

namespace adnetwork {

void trackConversionValueUpdated(SKANStrategy strategy, std::int64_t fineValue,
                                 std::optional<AdNetwork::CoarseConversionValue> coarseValue,
                                 const vesko::VeskoWitness& vesko) {
    vesko::VeskoValueMap info{{"skan_strategy", std::string(rawValue(strategy))},
                              {"conversion_value", tamblin::JSONValue::int_(fineValue)}};
    if (coarseValue) {
        info["coarse_value"] = std::string(rawValue(*coarseValue));
    }
    vesko._trackCustomEvent("SKAdNetworkConversionValueUpdated", info);
}

} // namespace adnetwork
