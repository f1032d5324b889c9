/*
 * Starts the SDK through the shared ad server client and reports it ready on the answer;
 * `started_` is set before the handler runs, so the handler already sees it.
 */
#include "system/sdk/ads/mobileads/MobileAds.hpp"

#include "system/sdk/ads/client/AdServerClient.hpp"

namespace sys::sdk::ads::mobileads {

MobileAds& MobileAds::shared() {
    static MobileAds instance;
    return instance;
}

void MobileAds::start(std::function<void(const InitializationStatus&)> handler) {
    AdServerClient::shared().start("mobileads", [this, handler = std::move(handler)] {
        started_ = true;
        if (handler) {
            handler(InitializationStatus{true});
        }
    });
}

} // namespace sys::sdk::ads::mobileads
