/*
 * Keeps one function-local static instance that a flag can hide, so clearing the flag brings back
 * the same instance with its settings intact.
 */
#include "system/sdk/ads/mediation/MediationSdk.hpp"

#include "system/sdk/ads/client/AdServerClient.hpp"

#include <atomic>

namespace sys::sdk::ads::mediation {
namespace {

std::atomic<bool> sharedAbsent{false};

} // namespace

Sdk* Sdk::shared() {
    static Sdk sdk;
    return sharedAbsent ? nullptr : &sdk;
}

void Sdk::setSharedInstanceAbsent(bool absent) {
    sharedAbsent = absent;
}

void Sdk::initialize(std::function<void(const SdkConfiguration&)> handler) {
    AdServerClient::shared().start("mediation", [this, handler = std::move(handler)] {
        // The state is set before the handler runs, so the handler already sees isInitialized() as
        // true.
        initialized_ = true;
        configuration_.countryCode = "US";
        if (handler) {
            handler(configuration_);
        }
    });
}

void Sdk::reset() {
    *this = Sdk();
}

} // namespace sys::sdk::ads::mediation
