// Stand-in of the second ad SDK (the AdMob service): its shared instance and start.
#pragma once

#include <functional>
#include <string>

namespace sys::sdk::ads::mobileads {

struct InitializationStatus {
    bool isReady = false;
};

class MobileAds {
public:
    static MobileAds& shared();
    // Asks the ad server; the handler runs on the main loop after its answer.
    void start(std::function<void(const InitializationStatus&)> handler);
    bool isStarted() const { return started_; }
    // Back to a fresh instance, for tests.
    void reset() { started_ = false; }

private:
    bool started_ = false;
};

} // namespace sys::sdk::ads::mobileads

namespace sys::sdk::ads::mobileads {

// A paid event's value, as the SDK hands it to an ad's paid-event handler.
struct AdValue {
    enum class Precision { unknown, estimated, publisherProvided, precise };
    Precision precision = Precision::unknown;
    std::string currencyCode;
    double value = 0;
};

} // namespace sys::sdk::ads::mobileads
