// The solving service: the solutions of a problem text and the steps of one solution, from the
// answer service, behind the one-hour caches.
#pragma once

#include "Velmora/Solving/Solution.hpp"
#include "Velmora/Solving/SolutionStep.hpp"
#include "Velmora/Solving/SolutionsCache.hpp"
#include "Velmora/Solving/WolframAlphaService.hpp"
#include "libs/storage/TorvChronel/TimeProvider.hpp"
#include "system/foundation/Date.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/runtime/SequenceChecker.hpp"
#include "system/sdk/rx/Single.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

/// Used on the main thread: the caches are read and written there, and the replies arrive
/// there. Builds with sequence checks stop the program when another thread asks it.
class SolutionsRepository {
public:
    using TranslateSolutions =
        std::function<sys::rx::Single<std::vector<Solution>>(std::vector<Solution>)>;

    /// What a repository talks to; `liveEnvironment` gives the app's.
    struct Environment {
        std::optional<std::string> appId; ///< the answer service's application id
        sys::URL endpoint = WolframAlphaService::defaultEndpoint();
        std::function<void(const std::string&)> sendStatistics;
        TranslateSolutions translateSolutions;
        torvchronel::TimeProvider timeProvider = torvchronel::TimeProvider::live;
        std::shared_ptr<SolutionsCache> caches;
        sys::Executor* mainQueue = nullptr;
        sys::net::RequestProvider::LogLine log;
    };

    /// The configured app id, the statistics sender, the live translation, the system clock,
    /// the process-wide caches and the main queue.
    static Environment liveEnvironment();
    /// The translation of titles that `liveEnvironment` hands on: the app's start installs the
    /// translation service's, on the main thread. Until then the titles stay as they come.
    static void setLiveTranslation(TranslateSolutions translate);

    SolutionsRepository();
    explicit SolutionsRepository(Environment environment);

    /// Answers at once from a fresh cache entry. On a miss, sends the statistics call now and
    /// the query when the stream is subscribed; the solutions come back in display LaTeX (image
    /// solutions keep their text), those with steps first, titles translated. An answer without
    /// any solution is a failure ("no solutions"), and failures are not cached.
    sys::rx::Single<std::vector<Solution>> solutions(const std::string& text);

    /// The steps of a solution (its `queryText`, `id` and `stepsId`), in display LaTeX, from
    /// the cache or from one query sent when the stream is subscribed.
    sys::rx::Single<std::vector<SolutionStep>>
    steps(const std::string& input, const std::string& podId, const std::string& podState);

    const std::optional<std::string>& appId() const { return environment_.appId; }
    static constexpr std::string_view format = "plaintext,image";
    static constexpr std::string_view output = "JSON";

private:
    /// The reply of one query as JSON (a body that is not JSON reads as null); fails with the
    /// transport error or "Error with code <status>".
    sys::rx::Single<sys::JSONNode> query(WolframAlphaService target) const;

    Environment environment_;
    std::shared_ptr<sys::net::RequestProvider> provider_;
    sys::SequenceChecker sequence_;
};

} // namespace velmora
