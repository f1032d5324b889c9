// The one client of the local ad server that every ad SDK stand-in loads through. The server's
// base URL comes from the setting VELMORA_AD_SERVER, read at every call; without it every load
// ends in no fill at once, so the app runs offline. Every completion runs on the main loop;
// creatives are fetched and decoded on the pool's threads, never on the main loop.
#pragma once

#include "system/ui/Image.hpp"
#include "system/ui/geometry/Size.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sys::sdk::ads {

// An SDK's load error: the server's code and message, or the client's own.
struct AdError {
    int code = 0;
    std::string message;

    static constexpr int noFillCode = 204;
    static constexpr int networkErrorCode = -1009;
    static constexpr int invalidCreativeCode = -1100;
    static constexpr int invalidReplyCode = -1017;
};

// A filled ad with its decoded creative.
struct ServedAd {
    std::string unit;
    std::string adID;
    std::string network;
    std::string creativeID;
    double revenue = 0;
    std::string currency;
    std::shared_ptr<const ui::Image> creative;
};

struct AdRequest {
    std::string unit;
    std::string format;
    std::optional<ui::Size> size;
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

struct Bid {
    std::string keyword;
    double price = 0;
};

class AdServerClient {
public:
    // Creatives larger than this are a load failure.
    static constexpr std::size_t maximumCreativeSize = 4 * 1024 * 1024;

    static AdServerClient& shared();

    // The server's base URL from VELMORA_AD_SERVER; nothing when unset or malformed.
    static std::optional<std::string> baseURL();

    using AdCompletion = std::function<void(std::variant<ServedAd, AdError>)>;
    // One GET /v1/ad with the request's items; then the creative is fetched and decoded. The
    // creative's address is resolved against the server's URL and must stay on that server.
    void loadAd(const AdRequest& request, AdCompletion completion);
    // Tells the server an SDK started; the completion runs after its answer (at once offline),
    // whatever it was.
    void start(const std::string& sdk, std::function<void()> completion);
    // Impressions and clicks, fire and forget.
    void reportImpression(const ServedAd& ad);
    void reportClick(const ServedAd& ad);
    // A bid for a slot and the bidder's ad-format code: the bid, or nothing and, when the
    // request failed, the error (an unknown slot is an error).
    void requestBid(const std::string& slot, int type,
                    std::function<void(std::optional<Bid>, std::optional<AdError>)> completion);

    // Loads, starts and bids whose answer has not yet been posted to the main loop. A test waits
    // for none (then runs the loop) before it moves a virtual clock, so that an answer still on
    // its way (a failure whose retry the app schedules on that clock) lands first.
    static std::size_t answersPending();
};

} // namespace sys::sdk::ads
