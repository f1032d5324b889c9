/*
 * Resolves the base URL of the diagnostics service, where a custom URL wins over the production
 * constant.
 */
#include "libs/diagnostics/Environment.hpp"

#include "system/runtime/Fatal.hpp"

namespace lurkwell {

const char* const Environment::productionBaseURL = "https://api.lurkwell.invalid";
const char* const Environment::developmentBaseURL = "https://api.dev.lurkwell.invalid";

Environment Environment::development() {
    // Parsed once, on the first call. A constant that does not parse stops the process, so callers
    // have no absent URL to handle.
    static const std::optional<sys::URL> development = sys::URL::fromString(developmentBaseURL);
    if (!development) {
        sys::fatal("The development URL of the diagnostics service is not a URL");
    }
    return custom(*development);
}

sys::URL Environment::baseURL() const {
    if (backendURL) {
        return *backendURL;
    }
    static const std::optional<sys::URL> production = sys::URL::fromString(productionBaseURL);
    if (!production) {
        sys::fatal("The production URL of the diagnostics service is not a URL");
    }
    return *production;
}

} // namespace lurkwell
