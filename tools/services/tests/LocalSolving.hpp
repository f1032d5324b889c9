// The solutions repository of the tests that solve through the local answer service: its app id
// and address from the services' configuration, no statistics call, titles left untranslated,
// caches of its own, answers on the test's main loop.
#pragma once

#include "Velmora/Solving/SolutionsRepository.hpp"
#include "tools/services/ServicesConfiguration.hpp"

#include <memory>

namespace tools::testing {

inline std::shared_ptr<velmora::SolutionsRepository>
localSolutionsRepository(const ServicesConfiguration& services, sys::Executor& mainQueue) {
    velmora::SolutionsRepository::Environment solving;
    solving.appId = services.key("answerAppId");
    solving.endpoint = *sys::URL::fromString(services.baseURL("answers"));
    solving.sendStatistics = [](const std::string&) {};
    solving.translateSolutions = [](std::vector<velmora::Solution> solutions) {
        return sys::rx::Single<std::vector<velmora::Solution>>::just(std::move(solutions));
    };
    solving.caches = std::make_shared<velmora::SolutionsCache>();
    solving.mainQueue = &mainQueue;
    return std::make_shared<velmora::SolutionsRepository>(solving);
}

} // namespace tools::testing
