/*
 * Converts one search hit between its JSON form and the fields a card shows, and builds the
 * address of its article. Markup is removed while decoding, so encoding writes the snippet back as
 * plain text under the same key.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaItem.hpp"

#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaManager.hpp"
#include "Velmora/ReplyText.hpp"
#include "system/foundation/PercentEncoding.hpp"
#include "system/ui/MarkupText.hpp"

namespace velmora {

WikipediaItem::WikipediaItem(const sys::Decoder& decoder)
    : title(displayedText(decoder.decode<std::string>("title"), displayedTitleBytes))
    , description([&]() -> std::optional<std::string> {
        // A missing snippet stays absent instead of becoming an empty string, and encode then
        // leaves the key out again.
        const auto snippet = decoder.decodeIfPresent<std::string>("snippet");
        return snippet ? std::optional(displayedText(sys::ui::plainTextFromMarkup(*snippet),
                                                     displayedSummaryBytes))
                       : std::nullopt;
    }())
    , id(decoder.decode<std::int64_t>("pageid")) {}

void WikipediaItem::encode(sys::Encoder& encoder) const {
    encoder.encode("title", title);
    encoder.encodeIfPresent("snippet", description);
    encoder.encode("pageid", id);
}

std::optional<sys::URL> WikipediaItem::url() const {
    const auto site = WikipediaManager::siteOf(WikipediaManager::currentLanguage());
    return site ? url(*site) : std::nullopt;
}

// The parts are joined as text, with the encoding applied to the title alone: "Prime number" gives
// "/wiki/Prime%20number" after the site.
std::optional<sys::URL> WikipediaItem::url(const sys::URL& site) const {
    return sys::URL::fromString(
        site.absoluteString() + "/wiki/" +
        sys::addingPercentEncoding(title, sys::URLCharacterSet::urlPathComponentAllowed));
}

} // namespace velmora
