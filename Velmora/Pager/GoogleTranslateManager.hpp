// Translates the titles of solutions and of solution steps from English into the device's
// language, one request per list, remembering every translation for the rest of the run.
#pragma once

#include "Velmora/Pager/TranslationApiClient.hpp"
#include "Velmora/Solving/Solution.hpp"
#include "Velmora/Solving/SolutionStep.hpp"
#include "system/runtime/Executor.hpp"
#include "system/runtime/SequenceChecker.hpp"
#include "system/sdk/rx/Single.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

/// Used on the main thread: the cache is read and written there only (checked in builds with
/// sequence checks).
class GoogleTranslateManager {
public:
    using LanguageCode = std::function<std::optional<std::string>()>;
    template <class T>
    using Completion = std::function<void(T)>;

    /// `languageCode` answers the device language; `mainQueue` runs every completion.
    GoogleTranslateManager(TranslationApiClient& client, LanguageCode languageCode,
                           sys::Executor& mainQueue);

    /// The process-wide manager over the shared client, to which it gives the configured key.
    static GoogleTranslateManager& shared();

    /// For each subscriber, translates the titles and emits the list once. Disposing does not
    /// cancel the request.
    sys::rx::Single<std::vector<Solution>> translatedSolutions(std::vector<Solution> solutions);
    sys::rx::Single<std::vector<SolutionStep>> translatedSteps(std::vector<SolutionStep> steps);

    /// The list with its titles translated (all in one request, one line each: a line feed
    /// inside a title is sent as a blank, so that it cannot shift the titles after it);
    /// unchanged when there is no translation; no list
    /// gives an empty one.
    void translate(std::optional<std::vector<Solution>> solutions,
                   Completion<std::vector<Solution>> completion);
    void translate(std::optional<std::vector<SolutionStep>> steps,
                   Completion<std::vector<SolutionStep>> completion);

    /// The translation of `text`, or nothing: when the device language is English or unknown,
    /// or the request fails. The completion runs once, on the main queue.
    void translate(const std::string& text, Completion<std::optional<std::string>> completion);

    /// Translations by target language and source text: a change of the device language never
    /// answers from another language's translations.
    std::map<std::pair<std::string, std::string>, std::string> translationCache;

private:
    template <class Item>
    void translateTitles(std::optional<std::vector<Item>> items,
                         Completion<std::vector<Item>> completion);

    TranslationApiClient& client_;
    LanguageCode languageCode_;
    sys::Executor& mainQueue_;
    sys::SequenceChecker sequence_;
};

} // namespace velmora
