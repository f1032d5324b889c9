// An article of the app server's articles service and the three reply bodies that carry them.
// Every key is required: a missing key or a value of the wrong kind fails the whole reply. The
// lists are read up to the page asked for; the articles after it are not read.
#pragma once

#include "Velmora/ReplyPage.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/foundation/URL.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::articles {

struct Article {
    std::int64_t id = 0;
    std::string title;
    std::string text;    ///< the short teaser of the card
    sys::URL image;      ///< the preview picture
    std::string content; ///< the HTML body of the article page
    bool isNew = false;  ///< marked new by the server ("new")

    Article(std::int64_t id, std::string title, std::string text, sys::URL image,
            std::string content, bool isNew);
    explicit Article(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;

    friend bool operator==(const Article&, const Article&) = default;
};

/// A page of the list: "items" and the number of published articles, "total".
struct ArticlesResponse {
    std::vector<Article> items;
    std::int64_t total = 0;

    ArticlesResponse(const sys::Decoder& decoder, std::size_t pageSize)
        : items(firstItems<Article>(decoder, "items", pageSize))
        , total(decoder.decode<std::int64_t>("total")) {}
    void encode(sys::Encoder& encoder) const {
        encoder.encode("items", items);
        encoder.encode("total", total);
    }
};

struct NewArticlesCountResponse {
    std::int64_t articlesNewCount = 0;

    explicit NewArticlesCountResponse(const sys::Decoder& decoder)
        : articlesNewCount(decoder.decode<std::int64_t>("articlesNewCount")) {}
    void encode(sys::Encoder& encoder) const {
        encoder.encode("articlesNewCount", articlesNewCount);
    }
};

struct ArticlesUnreadResponse {
    std::vector<Article> unread;

    ArticlesUnreadResponse(const sys::Decoder& decoder, std::size_t limit)
        : unread(firstItems<Article>(decoder, "unread", limit)) {}
    void encode(sys::Encoder& encoder) const { encoder.encode("unread", unread); }
};

} // namespace velmora::articles
