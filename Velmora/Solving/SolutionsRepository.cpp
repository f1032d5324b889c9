/*
 * Answers from the cache when an entry is fresh, and otherwise builds a lazy stream that queries
 * the answer service, converts the reply to LaTeX and stores the result. Both public lookups go
 * through the same private query, which turns transport errors, bad statuses and a missing app id
 * into failure events. Storing is the last step of each stream, so a failure earlier in the chain
 * leaves the cache untouched. The stream callbacks hold copies of the caches, clock, provider and
 * translation rather than the repository itself.
 */
#include "Velmora/Solving/SolutionsRepository.hpp"

#include "Velmora/ServiceKeys.hpp"
#include "Velmora/Solving/EquationsToOurServerSender.hpp"
#include "Velmora/Solving/SolutionsError.hpp"
#include "Velmora/Solving/StackedFractions.hpp"
#include "Velmora/Solving/WolframParser.hpp"
#include "Velmora/Solving/WolframReply.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>

namespace velmora {

namespace {

std::string displayLatex(std::string_view plainText) {
    return stackedFractions(WolframParser::shared().parse(plainText)->toLatex());
}

// In the event variant, index 1 carries the error and index 0 the value.
template <class T>
sys::rx::SingleEvent<T> failure(std::exception_ptr error) {
    return sys::rx::SingleEvent<T>(std::in_place_index<1>, std::move(error));
}

sys::JSONNode readReply(const sys::net::HttpResponse& response) {
    // Only 200 to 299 pass: 204 goes on to parsing, 304 throws with its number in the message.
    if (response.statusCode < 200 || response.statusCode > 299) {
        throw SolutionsError("Error with code " + std::to_string(response.statusCode));
    }
    try {
        return sys::JSONDecoder::parse(sys::stringFromData(response.body));
    } catch (const sys::DecodingError&) {
        // A body that does not parse is no failure at this point; the callers' mapping steps
        // receive the null node and decide what it means.
        return sys::JSONNode();
    }
}

// Returns a reference to the one stored function, so that the setter can replace it in place. The
// initial function passes its list through unchanged.
SolutionsRepository::TranslateSolutions& liveTranslation() {
    static SolutionsRepository::TranslateSolutions translate = [](std::vector<Solution> solutions) {
        return sys::rx::Single<std::vector<Solution>>::just(std::move(solutions));
    };
    return translate;
}

} // namespace

void SolutionsRepository::setLiveTranslation(TranslateSolutions translate) {
    liveTranslation() = std::move(translate);
}

SolutionsRepository::Environment SolutionsRepository::liveEnvironment() {
    Environment environment;
    environment.appId = ServiceKeys::shared().answerServiceAppId;
    environment.sendStatistics = [](const std::string& text) {
        EquationsToOurServerSender::send(text);
    };
    // Copied here, so a repository built before a later setLiveTranslation call keeps the function
    // it started with.
    environment.translateSolutions = liveTranslation();
    environment.caches = SolutionsCache::shared();
    environment.mainQueue = &sys::mainLoop();
    return environment;
}

SolutionsRepository::SolutionsRepository()
    : SolutionsRepository(liveEnvironment()) {}

// The provider is built from the stored environment, which works because environment_ is declared
// before provider_. mainQueue is dereferenced here and its default is null, so a hand-made
// environment must set it; caches and the two callbacks must also be set before a lookup needs
// them.
SolutionsRepository::SolutionsRepository(Environment environment)
    : environment_(std::move(environment))
    , provider_(WolframAlphaService::makeProvider(*environment_.mainQueue, environment_.log)) {}

sys::rx::Single<sys::JSONNode> SolutionsRepository::query(WolframAlphaService target) const {
    return sys::rx::Single<sys::JSONNode>::create(
        [provider = provider_,
         target = std::move(target)](sys::rx::SingleObserver<sys::JSONNode> observer) {
            // Checked on subscription, so a missing id, passed on by the callers as an empty
            // string, reaches the subscriber as a failure event and no request is sent.
            if (target.appId.empty()) {
                observer(failure<sys::JSONNode>(std::make_exception_ptr(
                    SolutionsError("The answer service is not configured"))));
                return sys::rx::Disposable();
            }
            const auto task =
                provider->request(target, [observer](sys::net::DataTaskResult result) {
                    if (auto* error = std::get_if<sys::net::UrlError>(&result)) {
                        observer(failure<sys::JSONNode>(std::make_exception_ptr(*error)));
                        return;
                    }
                    // readReply throws on a bad status; catching here turns that into a failure
                    // event instead of letting it escape into the provider's callback.
                    try {
                        observer(sys::rx::SingleEvent<sys::JSONNode>(
                            std::in_place_index<0>,
                            readReply(std::get<sys::net::HttpResponse>(result))));
                    } catch (...) {
                        observer(failure<sys::JSONNode>(std::current_exception()));
                    }
                });
            // Disposing of the subscription cancels the request.
            return sys::rx::Disposable([task] { task.cancel(); });
        });
}

sys::rx::Single<std::vector<Solution>> SolutionsRepository::solutions(const std::string& text) {
    sequence_.check("The solutions repository");
    using Solutions = std::vector<Solution>;
    const auto& caches = environment_.caches;
    // A hit returns the list as stored, already converted, ordered and translated, and sends no
    // statistics.
    if (auto cached = caches->solutions.fresh(text, environment_.timeProvider.time())) {
        return sys::rx::Single<Solutions>::just(std::move(*cached));
    }
    environment_.sendStatistics(text);

    auto target = WolframAlphaService::query(environment_.appId.value_or(""), text,
                                             std::string(format), std::string(output), std::nullopt,
                                             std::nullopt, environment_.endpoint);
    return query(std::move(target))
        .map([text](sys::JSONNode reply) {
            auto solutions = WolframReply::solutions(reply, text);
            if (solutions.empty()) {
                throw SolutionsError("no solutions");
            }
            for (auto& solution : solutions) {
                if (!solution.isImageSolution()) {
                    solution.text = displayLatex(solution.original);
                }
            }
            // Stable, so the service's order survives within each group: A, B with steps, C, D
            // with steps becomes B, D, A, C.
            std::stable_partition(solutions.begin(), solutions.end(),
                                  [](const Solution& solution) { return solution.stepsId; });
            return solutions;
        })
        .flatMap([translate = environment_.translateSolutions](Solutions solutions) {
            return translate(std::move(solutions));
        })
        .map([caches, clock = environment_.timeProvider, text](Solutions solutions) {
            // The time is read when the translated list arrives, not when it was asked for: asked
            // at second 0 and stored at second 5, the entry stays fresh through second 3605. Until
            // then, another lookup of the same text is also a miss and makes its own query.
            caches->solutions.store(text, clock.time(), solutions);
            return solutions;
        });
}

sys::rx::Single<std::vector<SolutionStep>> SolutionsRepository::steps(const std::string& input,
                                                                      const std::string& podId,
                                                                      const std::string& podState) {
    sequence_.check("The solutions repository");
    using Steps = std::vector<SolutionStep>;
    // All three parts belong in the key, since the same input can be asked for with different pods
    // and states.
    const std::string key = input + " " + podId + " " + podState;
    const auto& caches = environment_.caches;
    if (auto cached = caches->steps.fresh(key, environment_.timeProvider.time())) {
        return sys::rx::Single<Steps>::just(std::move(*cached));
    }
    auto target =
        WolframAlphaService::query(environment_.appId.value_or(""), input, std::string(format),
                                   std::string(output), podId, podState, environment_.endpoint);
    return query(std::move(target))
        .map([caches, clock = environment_.timeProvider, key](sys::JSONNode reply) {
            auto steps = WolframReply::steps(WolframReply::stepsText(reply));
            for (auto& step : steps) {
                step.text = displayLatex(step.original);
            }
            // Stored only after every step has been converted, so a hit needs no further work.
            caches->steps.store(key, clock.time(), steps);
            return steps;
        });
}

} // namespace velmora
