/*
 * Returns the articles' configured base address when one is set, otherwise the build settings'
 * default.
 */
#include "Velmora/ProductServer.hpp"

#include "Velmora/App/AppBuildSettings.hpp"
#include "Velmora/Articles/Articles.hpp"

namespace velmora {

sys::URL productServerURL() {
    return articles::Articles::serviceBaseURL().value_or(
        AppBuildSettings::defaultArticlesBaseURL());
}

} // namespace velmora
