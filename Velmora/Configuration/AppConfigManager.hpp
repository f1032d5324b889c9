// Readers of the platform app configuration for the solution pager.
#pragma once

#include "system/foundation/Decoder.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class AppConfigManager {
public:
    /// The related-videos search text for a problem type, given by its name (the case name of
    /// the solving engine's problem type, such as "quadraticEquation"), in the user's language,
    /// from the platform app configuration's "youtube_request" table (type name → language
    /// code → text); nothing when any step is missing or has another shape.
    static std::optional<std::string> youtubeRequest(std::string_view problemType);
    /// The same over a given app configuration and language code (empty when the locale has
    /// none).
    static std::optional<std::string> youtubeRequest(std::string_view problemType,
                                                     const sys::JSONNode& appConfiguration,
                                                     std::string_view languageCode);
};

} // namespace velmora
