/*
 * Copies the seed's videos into two lists at construction, one to show and one to search, and
 * answers every later request from them. Both lists are filled together and stay in the same
 * order, so a position that topicMatches finds in the search list is also the position of the
 * video to show. The search reply hands out thumbnail addresses under the same host, and the
 * second route takes those addresses apart again to find the video and size to draw.
 */
#include "tools/services/VideoSearchService.hpp"

#include "tools/services/DevelopmentKeys.hpp"
#include "tools/services/TitleCardPicture.hpp"
#include "tools/services/VendorApiError.hpp"

#include <array>
#include <charconv>
#include <stdexcept>

namespace tools {
namespace {

struct ThumbnailSize {
    const char* name;
    int width;
    int height;
};
// The names serve both as keys of the reply's thumbnails and as the last part of the picture's
// path, so a size added here appears in both. The thumbnail route accepts lower-case letters for
// this part, which a new name must keep to.
constexpr std::array thumbnailSizes{ThumbnailSize{"default", 120, 90},
                                    ThumbnailSize{"medium", 320, 180},
                                    ThumbnailSize{"high", 480, 360}};

} // namespace

VideoSearchService::VideoSearchService(const nlohmann::json& seed, std::string apiKey)
    : apiKey_(std::move(apiKey)) {
    // The seed is const, and reading a missing key of a const JSON object with [] is undefined, so
    // both lists must be known to exist before they are read below.
    if (!seed.is_object() || !seed.contains("channels") || !seed["channels"].is_array() ||
        !seed.contains("videos") || !seed["videos"].is_array()) {
        throw std::runtime_error("The video list needs \"channels\" and \"videos\"");
    }
    const auto& channels = seed["channels"];
    for (const auto& video : seed["videos"]) {
        // A video that is not an object gives null here and so channel -1. The check below then
        // stops at its first condition, before the value() calls, which throw their own error on
        // anything but an object.
        const auto number =
            video.is_object() ? video.value("channel", nlohmann::json()) : nlohmann::json();
        const int channel = number.is_number_integer() ? number.get<int>() : -1;
        // A video must have an id and a title, while a missing description passes as empty text. A
        // channel may lack its id or title too, and the video then carries empty ones.
        if (channel < 0 || channel >= static_cast<int>(channels.size()) ||
            !video.value("id", nlohmann::json()).is_string() ||
            !video.value("title", nlohmann::json()).is_string() ||
            !video.value("description", nlohmann::json("")).is_string() ||
            !channels[channel].is_object() ||
            !channels[channel].value("id", nlohmann::json("")).is_string() ||
            !channels[channel].value("title", nlohmann::json("")).is_string()) {
            throw std::runtime_error("A video lacks its id, title or channel");
        }
        // The tags a video's maker gave it are searched with its description; they are not
        // shown.
        const std::string description = video.value("description", "");
        const auto tags = video.value("tags", nlohmann::json::array());
        const auto badTags = [] {
            return std::runtime_error("A video's tags are not a list of texts");
        };
        if (!tags.is_array()) {
            throw badTags();
        }
        std::string searched = description;
        for (const auto& tag : tags) {
            if (!tag.is_string()) {
                throw badTags();
            }
            searched += " " + tag.get<std::string>();
        }
        // This push and the one below belong together: search() uses positions in entries_ to
        // index videos_.
        videos_.push_back({video["id"], video["title"], description,
                           channels[channel].value("id", ""),
                           channels[channel].value("title", "")});
        entries_.push_back({videos_.back().title, searched});
    }
}

ServiceReply VideoSearchService::search(const httplib::Params& parameters,
                                        const std::string& origin) const {
    // The checks run in a fixed order and the first failure is the reply, so a request with a
    // wrong key and no "q" hears about the key.
    if (!matchesKey(parameterValue(parameters, "key"), apiKey_)) {
        return {400, vendorApiError(400, "API key not valid. Please pass a valid API key.",
                                    "badRequest")};
    }
    const auto query = parameterValue(parameters, "q");
    if (query.empty()) {
        return {400, vendorApiError(400, "No filter selected. Expected one of: q",
                                    "missingRequiredParameter")};
    }
    int maximum = 5;
    if (const auto text = parameterValue(parameters, "maxResults"); !text.empty()) {
        // from_chars reports where it stopped, so "5x" fails because the end is not reached, and
        // "+5" or a number too large for an int fails with an error. Only whole texts from "1" to
        // "50" pass.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), maximum);
        if (error != std::errc() || end != text.data() + text.size() || maximum < 1 ||
            maximum > 50) {
            return {400, vendorApiError(400, "Invalid value for maxResults", "invalidParameter")};
        }
    }
    const auto matches = topicMatches(entries_, query);
    nlohmann::json items = nlohmann::json::array();
    for (std::size_t i = 0; i < matches.size() && static_cast<int>(i) < maximum; ++i) {
        const auto& video = videos_[matches[i]];
        nlohmann::json thumbnails = nlohmann::json::object();
        for (const auto& size : thumbnailSizes) {
            thumbnails[size.name] = {
                {"url", origin + "/videos/thumbnails/" + video.id + "/" + size.name + ".png"},
                {"width", size.width},
                {"height", size.height}};
        }
        items.push_back({{"kind", "youtube#searchResult"},
                         {"id", {{"kind", "youtube#video"}, {"videoId", video.id}}},
                         {"snippet",
                          {{"publishedAt", "2026-01-01T00:00:00Z"},
                           {"channelId", video.channelId},
                           {"title", video.title},
                           {"description", video.description},
                           {"thumbnails", thumbnails},
                           {"channelTitle", video.channelTitle},
                           {"liveBroadcastContent", "none"}}}});
    }
    // The total counts all matches, not the items sent: 12 matches with no maxResults give
    // totalResults 12, resultsPerPage 5 and five items.
    return {200,
            {{"kind", "youtube#searchListResponse"},
             {"regionCode", "US"},
             {"pageInfo", {{"totalResults", matches.size()}, {"resultsPerPage", maximum}}},
             {"items", items}}};
}

void VideoSearchService::serveThumbnail(const httplib::Request& request,
                                        httplib::Response& response) {
    const std::string id = request.matches[1];
    const std::string sizeName = request.matches[2];
    // Finds the video by its id, then the size by its name. An unknown id and an unknown size both
    // fall out of the loop to the same 404.
    for (std::size_t i = 0; i < videos_.size(); ++i) {
        if (videos_[i].id != id) {
            continue;
        }
        for (const auto& size : thumbnailSizes) {
            if (sizeName == size.name) {
                // The key holds the size as well as the id, since one video has a separate picture
                // for each size.
                const auto& png = thumbnails_.picture(id + "/" + sizeName, [&] {
                    return videoThumbnailPicture(videos_[i].title, size.width, size.height, i);
                });
                response.set_content(std::string(png.begin(), png.end()), "image/png");
                return;
            }
        }
    }
    replyJSON(response, 404, vendorApiError(404, "No such thumbnail", "notFound"));
}

ServiceMount VideoSearchService::mount(httplib::Server& server) {
    // Both handlers keep a pointer to this object, so it must outlive the server's use of them and
    // must not be moved after mounting. The Host header becomes the origin, so thumbnail addresses
    // lead back to the host the client asked.
    server.Get("/videos/youtube/v3/search", [this](const httplib::Request& request,
                                                   httplib::Response& response) {
        replyJSON(response, search(request.params, "https://" + request.get_header_value("Host")));
    });
    server.Get("/videos/thumbnails/([A-Za-z0-9_-]+)/([a-z]+)\\.png",
               [this](const httplib::Request& request, httplib::Response& response) {
                   serveThumbnail(request, response);
               });
    return {"videoSearch", "/videos", "/videos/youtube/v3/search",
            [](int status, const std::string& message, httplib::Response& response) {
                replyJSON(response, status, vendorApiError(status, message, "badRequest"));
            }};
}

} // namespace tools
