// The second ad SDK's ad request and the response information of a loaded ad.
#pragma once

#include "system/sdk/ads/client/AdServerClient.hpp"

#include <any>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sys::sdk::ads::mobileads {

// Extras for a mediated network, registered on a request; entries holding text are sent to the
// ad server as extras, others stay with the request.
using NetworkExtras = std::map<std::string, std::any>;

class Request {
public:
    std::optional<std::vector<std::string>> keywords;

    void registerAdNetworkExtras(NetworkExtras extras) {
        networkExtras_.push_back(std::move(extras));
    }
    const std::vector<NetworkExtras>& networkExtras() const { return networkExtras_; }

    // The ad server request for `unit` in `format`: keywords and text extras as query items.
    AdRequest serverRequest(const std::string& unit, const std::string& format) const;

private:
    std::vector<NetworkExtras> networkExtras_;
};

// Who filled a loaded ad.
struct ResponseInfo {
    std::optional<std::string> adNetworkClassName;
};

} // namespace sys::sdk::ads::mobileads
