// Readers of the platform app configuration for the solution pager.
#pragma once

#include "Velmora/Solving/EquationParser.hpp"
#include "system/foundation/Decoder.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class AppConfigManager {
public:
    /// The related-videos search text for a problem type in the user's language, from the
    /// platform app configuration's "youtube_request" table (type name → language code →
    /// text); nothing when any step is missing or has another shape.
    static std::optional<std::string> youtubeRequest(EquationParser::EquationType type);
    /// The same over a given app configuration and language code (empty when the locale has
    /// none).
    static std::optional<std::string> youtubeRequest(EquationParser::EquationType type,
                                                     const sys::JSONNode& appConfiguration,
                                                     std::string_view languageCode);
};

} // namespace velmora
