// The part of the encyclopedia's search reply that the app reads: "query" → "search".
#pragma once

#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaItem.hpp"

#include <vector>

namespace velmora {

struct WikipediaSearchResponse {
    struct Query {
        std::vector<WikipediaItem> search;

        explicit Query(const sys::Decoder& decoder)
            : search(decoder.decode<std::vector<WikipediaItem>>("search")) {}
        void encode(sys::Encoder& encoder) const { encoder.encode("search", search); }
    };

    Query query;

    explicit WikipediaSearchResponse(const sys::Decoder& decoder)
        : query(decoder.decode<Query>("query")) {}
    void encode(sys::Encoder& encoder) const { encoder.encode("query", query); }
};

} // namespace velmora
