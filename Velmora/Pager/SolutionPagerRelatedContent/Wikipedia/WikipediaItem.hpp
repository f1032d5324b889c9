// One hit of the encyclopedia's full-text search.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/foundation/URL.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct WikipediaItem {
    std::string title;                      ///< "title", required
    std::optional<std::string> description; ///< "snippet" as plain text (markup removed)
    std::int64_t id = 0;                    ///< "pageid", required

    WikipediaItem(std::string title, std::optional<std::string> description, std::int64_t id)
        : title(std::move(title))
        , description(std::move(description))
        , id(id) {}
    explicit WikipediaItem(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;

    /// The article page on the edition of the device language ("en" when there is none).
    std::optional<sys::URL> url() const;
    /// The article page on `site` ("https://de.wikipedia.org"): "/wiki/" and the title as one
    /// encoded path component.
    std::optional<sys::URL> url(const sys::URL& site) const;
};

} // namespace velmora
