// Which diagnostics service the client talks to: production, or a custom base URL.
#pragma once

#include "system/foundation/URL.hpp"

#include <optional>

namespace lurkwell {

struct Environment {
    // Absent for production.
    std::optional<sys::URL> backendURL;

    static Environment production() { return Environment{}; }
    // The service's development origin, for debug builds.
    static Environment development();
    static Environment custom(sys::URL backendURL) { return Environment{std::move(backendURL)}; }

    // The origins a build without settings of its own reports to: reserved names that never
    // resolve, so that such a build sends nothing anywhere.
    static const char* const productionBaseURL;
    static const char* const developmentBaseURL;

    // The custom URL, or the production origin.
    sys::URL baseURL() const;
};

} // namespace lurkwell
