// Fetches the conversion value the backend computed for the user ("/v2/marketing/skan") and
// hands it to the system's ad-network attribution by the strategy; every value handed over is
// reported as "SKAdNetworkConversionValueUpdated" (the system tells nothing back).
#pragma once

#include "libs/ad_network/AdNetwork.hpp"
#include "libs/analytics/VeskoWitness.hpp"
#include "libs/backend/Interface/Kestrin.hpp"

#include <functional>

namespace adnetwork {

template <class AppSettings>
sys::Task<AdNetworkResponse> fetchConversionValue(kestrin::Kestrin<AppSettings> kestrin) {
    co_return co_await kestrin.template request<AdNetworkResponse>(
        "/v2/marketing/skan", kestrin::HTTPRequest::Method::get);
}

// {"skan_strategy", "conversion_value", and "coarse_value" when there is one}.
void trackConversionValueUpdated(SKANStrategy strategy, std::int64_t fineValue,
                                 std::optional<AdNetwork::CoarseConversionValue> coarseValue,
                                 const vesko::VeskoWitness& vesko);

// ignore: nothing. Otherwise registers, fetches (a failure ends here with the backend's error)
// and keeps the fine value; skan3 and skan4 then hand the fine value (0 when absent) to the
// system, skan4 as a postback value without lock window.
template <class AppSettings>
sys::Task<>
updateConversionValueFromBackend(SKANStrategy strategy, kestrin::Kestrin<AppSettings> kestrin,
                                 vesko::VeskoWitness vesko, AdNetwork adNetwork,
                                 std::function<void(std::optional<std::int64_t>)> keepFineValue) {
    if (strategy == SKANStrategy::ignore) {
        co_return;
    }
    adNetwork._register();
    const AdNetworkResponse response = co_await fetchConversionValue(kestrin);
    keepFineValue(response.fineValue);
    const std::int64_t value = response.fineValue.value_or(0);
    if (strategy == SKANStrategy::skan3) {
        adNetwork._updateConversionValue(value);
        trackConversionValueUpdated(strategy, value, response.coarseValue, vesko);
    } else if (strategy == SKANStrategy::skan4) {
        adNetwork._updatePostbackConversionValue(value, response.coarseValue, false);
        trackConversionValueUpdated(strategy, value, response.coarseValue, vesko);
    }
}

// ignore: nothing. old: the kept value (1 when absent) without fetching. skan3 and skan4 fetch
// and hand the fine value (1 when absent) to the system, skan4 as a postback value with lock
// window.
template <class AppSettings>
sys::Task<> applyConversionValue(SKANStrategy strategy, std::optional<std::int64_t> keptFineValue,
                                 kestrin::Kestrin<AppSettings> kestrin, vesko::VeskoWitness vesko,
                                 AdNetwork::UpdateConversionValue updateConversionValue,
                                 AdNetwork::UpdatePostbackConversionValue updatePostback) {
    if (strategy == SKANStrategy::ignore) {
        co_return;
    }
    if (strategy == SKANStrategy::old) {
        const std::int64_t value = keptFineValue.value_or(1);
        updateConversionValue(value);
        trackConversionValueUpdated(strategy, value, std::nullopt, vesko);
        co_return;
    }
    const AdNetworkResponse response = co_await fetchConversionValue(kestrin);
    const std::int64_t value = response.fineValue.value_or(1);
    if (strategy == SKANStrategy::skan3) {
        updateConversionValue(value);
    } else {
        updatePostback(value, response.coarseValue, true);
    }
    trackConversionValueUpdated(strategy, value, response.coarseValue, vesko);
}

} // namespace adnetwork
