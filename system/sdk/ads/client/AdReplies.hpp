// The ad server's replies to a load and to a bid request, read from their JSON bodies. A body
// that is not the reply's shape (a member of the wrong kind included) is a load failure with
// `AdError::invalidReplyCode`, never an exception.
#pragma once

#include "system/sdk/ads/client/AdServerClient.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sys::sdk::ads {

// A filled ad before its creative is fetched, with the creative's address as the server gave it.
struct FilledAdReply {
    ServedAd ad;
    std::string creative;
};

// The answer to GET /v1/ad for `unit`: the filled ad, or the server's error (no fill when it
// names none).
std::variant<FilledAdReply, AdError> readAdReply(std::string_view body, const std::string& unit);

// The answer to GET /v1/bid: the bid, nothing when the server does not bid, or the error.
std::variant<std::optional<Bid>, AdError> readBidReply(std::string_view body);

} // namespace sys::sdk::ads
