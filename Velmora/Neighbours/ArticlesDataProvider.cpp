#include "Velmora/Neighbours/ArticlesDataProvider.hpp"

namespace velmora {

ArticlesDataProvider ArticlesDataProvider::live() {
    return ArticlesDataProvider{[](std::int64_t, Completion completion) {
        completion(std::nullopt); // no articles service client in this build yet
    }};
}

} // namespace velmora
