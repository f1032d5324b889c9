/*
 * Converts articles between the server's keyed form and the Article struct. Decoding prepares the
 * title and teaser for display and parses the image address, while encoding writes the same six
 * keys back.
 */
#include "Velmora/Articles/Article.hpp"

#include "Velmora/ReplyText.hpp"

namespace velmora::articles {

namespace {

// Throws a decoding error when the text doesn't parse as a URL, so an article never gets an
// unparsed image address.
sys::URL imageURL(const sys::Decoder& decoder) {
    const auto text = decoder.decode<std::string>("image");
    auto url = sys::URL::fromString(text);
    if (!url) {
        throw decoder.dataCorrupted("\"image\" is not a valid URL.");
    }
    return std::move(*url);
}

} // namespace

Article::Article(std::int64_t id, std::string title, std::string text, sys::URL image,
                 std::string content, bool isNew)
    : id(id)
    , title(std::move(title))
    , text(std::move(text))
    , image(std::move(image))
    , content(std::move(content))
    , isNew(isNew) {}

// Title and teaser pass through displayedText, each with its own byte limit; the content is kept
// as decoded.
Article::Article(const sys::Decoder& decoder)
    : id(decoder.decode<std::int64_t>("id"))
    , title(displayedText(decoder.decode<std::string>("title"), displayedTitleBytes))
    , text(displayedText(decoder.decode<std::string>("text"), displayedSummaryBytes))
    , image(imageURL(decoder))
    , content(decoder.decode<std::string>("content"))
    , isNew(decoder.decode<bool>("new")) {}

// Writes the title and teaser as stored, after displayedText, so they may differ from what the
// server sent.
void Article::encode(sys::Encoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("title", title);
    encoder.encode("text", text);
    encoder.encode("image", image.absoluteString());
    encoder.encode("content", content);
    encoder.encode("new", isNew);
}

} // namespace velmora::articles
