/*
 * Carries the section between its coded form and four fields, none of which is required.
 */
#include "platform/config/ConsentConfig.hpp"

namespace tilvane {

using TextMap = std::map<std::string, std::string>;

ConsentConfig::ConsentConfig(std::optional<std::string> appId, std::optional<std::string> appURL,
                             TextMap categories)
    : appId(std::move(appId))
    , appURL(std::move(appURL))
    , categories(std::move(categories)) {}

// A missing map becomes an empty one, so readers need no presence check, and encode passes on an
// empty map where the source had none.
ConsentConfig::ConsentConfig(const sys::Decoder& decoder)
    : appId(decoder.decodeIfPresent<std::string>("app_id"))
    , appURL(decoder.decodeIfPresent<std::string>("app_url"))
    , categories(decoder.decodeIfPresent<TextMap>("categories").value_or(TextMap{}))
    , purposes(decoder.decodeIfPresent<TextMap>("purposes").value_or(TextMap{})) {}

void ConsentConfig::encode(sys::Encoder& encoder) const {
    encoder.encode("app_id", appId);
    encoder.encode("app_url", appURL);
    encoder.encode("categories", categories);
    encoder.encode("purposes", purposes);
}

} // namespace tilvane
