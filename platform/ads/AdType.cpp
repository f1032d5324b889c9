/*
 * Checks raw ad type numbers and looks up their report texts in one table indexed by the enum's
 * value.
 */
#include "platform/ads/AdType.hpp"

#include <array>

namespace tilvane {
namespace {

struct Texts {
    std::string_view log;
    std::string_view format;
};

// Rows must stay in the enum's order: `reward_video` is 3 and so picks the fourth row.
constexpr std::array<Texts, 7> texts{{{"banner", "banner"},
                                      {"interstitial", "standard"},
                                      {"app_open", "app_open"},
                                      {"reward_video", "rewarded"},
                                      {"native", "native"},
                                      {"header_bidding", "headerBidding"},
                                      {"unknown", "unknown"}}};

} // namespace

std::optional<TilvAdType> adTypeFromRawValue(std::int64_t value) {
    // The table's size is the upper bound: 6 passes, while -1 and 7 give nothing.
    if (value < 0 || value >= static_cast<std::int64_t>(texts.size())) {
        return std::nullopt;
    }
    return static_cast<TilvAdType>(value);
}

std::string_view adTypeLogText(TilvAdType type) {
    // `at` throws `std::out_of_range` for a value cast from outside the enum's range.
    return texts.at(static_cast<std::size_t>(type)).log;
}

std::string_view adTypeFormatText(TilvAdType type) {
    return texts.at(static_cast<std::size_t>(type)).format;
}

} // namespace tilvane
