/*
 * Builds one cache set on first call and hands it to everyone.
 */
#include "Velmora/Solving/SolutionsCache.hpp"

namespace velmora {

const std::shared_ptr<SolutionsCache>& SolutionsCache::shared() {
    static const auto caches = std::make_shared<SolutionsCache>();
    return caches;
}

} // namespace velmora
