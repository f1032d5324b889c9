// Stands for the privacy switches of the ad network SDKs the app mediates (AppLovin, Meta
// Audience Network, Vungle, Fyber, InMobi, IronSource, Smaato, MobileFuse, HyBid): each network's
// named consent flags, recorded for tests to read. Callable from any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace sys::sdk {

class AdNetworkPrivacy {
public:
    using Flags = std::map<std::string, std::string>;

    static AdNetworkPrivacy& shared();

    // Sets the network's flag ("hasUserConsent", "gdprConsent", ...) to a value.
    void set(const std::string& network, const std::string& flag, const std::string& value);
    std::optional<std::string> flag(const std::string& network, const std::string& flag) const;

    // The consent dictionary of a mediation adapter (InMobi's): none until the adapter has one.
    std::optional<Flags> adapterConsent(const std::string& network) const;
    void setAdapterConsent(const std::string& network, Flags consent);

    void reset();

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::string> flags_;
    std::map<std::string, Flags> adapterConsent_;
};

} // namespace sys::sdk
