/*
 * Decodes one element of a search reply into the flat fields a card shows. The private structs
 * follow the nesting of the reply, and each asks only for the members used here. A missing member
 * throws out of the YouTubeVideoItem constructor, so an item is either complete or not created.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubeVideoItem.hpp"

#include "Velmora/ReplyText.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/ui/MarkupText.hpp"

namespace velmora {

namespace {

struct VideoId {
    std::string videoId;
    explicit VideoId(const sys::Decoder& decoder)
        : videoId(decoder.decode<std::string>("videoId")) {}
};

// Other sizes are not looked at, so an item without a "high" thumbnail fails to decode.
struct Thumbnails {
    YoutubeVideoThumbanil high;
    explicit Thumbnails(const sys::Decoder& decoder)
        : high(decoder.decode<YoutubeVideoThumbanil>("high")) {}
};

struct Snippet {
    std::string title;
    std::string description;
    std::string channelTitle;
    std::string channelId;
    Thumbnails thumbnails;

    explicit Snippet(const sys::Decoder& decoder)
        : title(decoder.decode<std::string>("title"))
        , description(decoder.decode<std::string>("description"))
        , channelTitle(decoder.decode<std::string>("channelTitle"))
        , channelId(decoder.decode<std::string>("channelId"))
        , thumbnails(decoder.decode<Thumbnails>("thumbnails")) {}
};

} // namespace

YoutubeVideoThumbanil::YoutubeVideoThumbanil(const sys::Decoder& decoder)
    : url([&] {
        auto parsed = sys::URL::fromString(decoder.decode<std::string>("url"));
        // Text that is no URL is reported as a decoding error, so callers handle it just like a
        // missing member.
        if (!parsed) {
            throw decoder.dataCorrupted("Invalid URL string.");
        }
        return std::move(*parsed);
    }()) {}

void YoutubeVideoThumbanil::encode(sys::Encoder& encoder) const {
    encoder.encode("url", url.absoluteString());
}

// The blank address only fills imageURL until the snippet is decoded in the body, where the last
// line replaces it.
YouTubeVideoItem::YouTubeVideoItem(const sys::Decoder& decoder)
    : id(decoder.decode<VideoId>("id").videoId)
    , imageURL(*sys::URL::fromString("about:blank")) {
    const auto snippet = decoder.decode<Snippet>("snippet");
    // Markup is decoded before displayedText() sees the text, so "&amp;" reaches it as "&".
    title = displayedText(sys::ui::plainTextFromMarkup(snippet.title), displayedTitleBytes);
    description =
        displayedText(sys::ui::plainTextFromMarkup(snippet.description), displayedSummaryBytes);
    channelTitle =
        displayedText(sys::ui::plainTextFromMarkup(snippet.channelTitle), displayedTitleBytes);
    channelId = snippet.channelId;
    imageURL = snippet.thumbnails.high.url;
}

} // namespace velmora
