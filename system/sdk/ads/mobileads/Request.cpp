/*
 * Turns the SDK's request into the ad server's, merging the registered extras into one set.
 */
#include "system/sdk/ads/mobileads/Request.hpp"

namespace sys::sdk::ads::mobileads {

AdRequest Request::serverRequest(const std::string& unit, const std::string& format) const {
    AdRequest request{
        unit, format, std::nullopt, keywords.value_or(std::vector<std::string>{}), {}};
    for (const NetworkExtras& extras : networkExtras_) {
        for (const auto& [key, value] : extras) {
            // The cast matches `std::string` exactly, so a stored string literal is skipped; for a
            // repeated key the later text wins.
            if (const auto* text = std::any_cast<std::string>(&value)) {
                request.extras[key] = *text;
            }
        }
    }
    return request;
}

} // namespace sys::sdk::ads::mobileads
