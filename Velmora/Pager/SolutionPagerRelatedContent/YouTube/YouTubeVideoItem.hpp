// One video found by the video search, as the related-videos block shows it.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/foundation/URL.hpp"

#include <string>

namespace velmora {

/// A thumbnail of a video: its picture's address.
struct YoutubeVideoThumbanil {
    sys::URL url;

    explicit YoutubeVideoThumbanil(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

struct YouTubeVideoItem {
    std::string id;
    std::string title;        ///< plain text: the service's markup and entities decoded
    std::string description;  ///< plain text
    std::string channelTitle; ///< plain text
    std::string channelId;
    sys::URL imageURL; ///< the "high" thumbnail

    /// One item of a search reply: "id" → "videoId"; "snippet" → "title", "description",
    /// "channelTitle", "channelId" and "thumbnails" → "high" → "url". Throws DecodingError for
    /// a missing member or another type.
    explicit YouTubeVideoItem(const sys::Decoder& decoder);
};

} // namespace velmora
