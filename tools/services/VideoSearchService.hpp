// The video search service ("/videos/youtube/v3/search", data API v3 in form): the query items
// "key", "q", "part" ("snippet"), "maxResults" (1 to 50, 5 when absent), "type" ("video"),
// "videoEmbeddable"; the reply {"kind", "pageInfo", "items": [{"kind", "id": {"kind",
// "videoId"}, "snippet": {"publishedAt", "channelId", "title", "description", "thumbnails":
// {"default", "medium", "high": {"url", "width", "height"}}, "channelTitle"}}]} over a bundled
// list of videos searched by their title and description words. The thumbnails are PNG
// pictures at "/videos/thumbnails/<id>/<default|medium|high>.png", drawn on their first
// request. Errors are the vendor's error body (400 for a wrong key, no "q" or a bad
// "maxResults"). Videos are read from a JSON file: {"channels": [{"id", "title"}], "videos":
// [{"id", "channel" (a position in "channels"), "title", "description"}]}.
#pragma once

#include "tools/services/ServiceMount.hpp"
#include "tools/services/TitleCardPicture.hpp"
#include "tools/services/WordSearch.hpp"

namespace tools {

class VideoSearchService {
public:
    /// Throws `std::runtime_error` for a file that is not shaped as above.
    VideoSearchService(const nlohmann::json& seed, std::string apiKey);

    ServiceMount mount(httplib::Server& server);

    /// The reply; thumbnail addresses start with `origin`.
    ServiceReply search(const httplib::Params& parameters, const std::string& origin) const;

private:
    struct Video {
        std::string id;
        std::string title;
        std::string description;
        std::string channelId;
        std::string channelTitle;
    };

    void serveThumbnail(const httplib::Request& request, httplib::Response& response);

    std::vector<Video> videos_;
    std::vector<SearchEntry> entries_;
    std::string apiKey_;
    DrawnPictures thumbnails_;
};

} // namespace tools
