// The ad types of every report, with their log texts and the format texts of impression records.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tilvane {

enum class TilvAdType : std::int64_t {
    banner = 0,
    interstitial = 1,
    app_open = 2,
    reward_video = 3,
    native = 4,
    header_bidding = 5,
    unknown = 6,
};

// 0 to 6; any other value gives nothing.
std::optional<TilvAdType> adTypeFromRawValue(std::int64_t value);
// "banner", "interstitial", "app_open", "reward_video", "native", "header_bidding", "unknown".
std::string_view adTypeLogText(TilvAdType type);
// As the log text, except "standard" for interstitials, "rewarded" for rewarded videos and
// "headerBidding" for header bids.
std::string_view adTypeFormatText(TilvAdType type);

} // namespace tilvane
