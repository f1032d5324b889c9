/*
 * Turns a list of titles into one text with a line per title, has it translated and puts the lines
 * back by position. The lists and the Rx wrappers all end in the `translate` for a single text,
 * which answers from the cache or asks the client. The cache has no lock: it is touched on one
 * sequence only, so a client's answer goes to the main queue before it is stored.
 */
#include "Velmora/Pager/GoogleTranslateManager.hpp"

#include "Velmora/ServiceKeys.hpp"
#include "Velmora/Solving/TextOperations.hpp"
#include "system/foundation/Locale.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>

namespace velmora {

namespace {

// The list, translated for each subscriber; disposing does not cancel the request.
template <class Item>
sys::rx::Single<std::vector<Item>> translatedList(GoogleTranslateManager& manager,
                                                  std::vector<Item> items) {
    // The manager is captured by reference and must outlive every subscription. The items are
    // copied for each call rather than moved out, as another subscriber may need them again. No
    // error is emitted: without a translation the list arrives with its own titles.
    return sys::rx::Single<std::vector<Item>>::create(
        [&manager, items = std::move(items)](sys::rx::SingleObserver<std::vector<Item>> observer) {
            manager.translate(std::optional(items), [observer](std::vector<Item> translated) {
                observer(sys::rx::SingleEvent<std::vector<Item>>(std::in_place_index<0>,
                                                                 std::move(translated)));
            });
            return sys::rx::Disposable();
        });
}

} // namespace

// The client and the queue are kept as references, so both must outlive the manager.
GoogleTranslateManager::GoogleTranslateManager(TranslationApiClient& client,
                                               LanguageCode languageCode, sys::Executor& mainQueue)
    : client_(client)
    , languageCode_(std::move(languageCode))
    , mainQueue_(mainQueue) {}

GoogleTranslateManager& GoogleTranslateManager::shared() {
    // The lambda runs once, on the first call, and sets the key before the manager exists. A key
    // that changes later is not picked up, whereas the language is asked for anew with each text.
    static GoogleTranslateManager& manager = []() -> GoogleTranslateManager& {
        auto& client = TranslationApiClient::shared();
        client.apiKey = ServiceKeys::shared().translationApiKey;
        static GoogleTranslateManager instance(
            client, [] { return sys::Locale::current().languageCode(); }, sys::mainLoop());
        return instance;
    }();
    return manager;
}

template <class Item>
void GoogleTranslateManager::translateTitles(std::optional<std::vector<Item>> items,
                                             Completion<std::vector<Item>> completion) {
    if (!items) {
        completion({});
        return;
    }
    std::string joined;
    for (std::size_t i = 0; i < items->size(); ++i) {
        // Works on a copy, so the item keeps its own title, line breaks included, if no
        // translation comes.
        std::string title = (*items)[i].title;
        std::replace(title.begin(), title.end(), '\n', ' ');
        std::replace(title.begin(), title.end(), '\r', ' ');
        joined += (i == 0 ? "" : "\n") + title;
    }
    translate(joined, [items = std::move(*items), completion = std::move(completion)](
                          std::optional<std::string> translation) mutable {
        if (translation) {
            const auto lines = text::split(*translation, "\n");
            // Lines are matched to items by index and both ends are checked: with three items and
            // two lines back, the third keeps its title, and surplus lines are dropped.
            for (std::size_t i = 0; i < items.size() && i < lines.size(); ++i) {
                items[i].title = lines[i];
            }
        }
        completion(std::move(items));
    });
}

void GoogleTranslateManager::translate(std::optional<std::vector<Solution>> solutions,
                                       Completion<std::vector<Solution>> completion) {
    translateTitles(std::move(solutions), std::move(completion));
}

void GoogleTranslateManager::translate(std::optional<std::vector<SolutionStep>> steps,
                                       Completion<std::vector<SolutionStep>> completion) {
    translateTitles(std::move(steps), std::move(completion));
}

void GoogleTranslateManager::translate(const std::string& text,
                                       Completion<std::optional<std::string>> completion) {
    sequence_.check("The translation manager");
    const auto language = languageCode_();
    if (!language || *language == "en") {
        // Posted rather than called directly, as for a cached answer below, so the completion does
        // not run inside the caller's own call.
        mainQueue_.post([completion = std::move(completion)] { completion(std::nullopt); });
        return;
    }
    if (const auto cached = translationCache.find({*language, text});
        cached != translationCache.end()) {
        mainQueue_.post([completion = std::move(completion), translation = cached->second] {
            completion(translation);
        });
        return;
    }
    // The text and the language are captured by value, so the answer is filed under the language
    // it was requested for, even if the device has changed since. The closure also holds `this`,
    // so the manager must outlive its requests.
    client_.translate({text, *language, "en", "text", "base"},
                      [this, text, language = *language, completion = std::move(completion),
                       &mainQueue = mainQueue_](std::optional<std::string> translation) {
                          mainQueue.dispatch([this, text, language, completion, translation] {
                              // Only successes are kept, so a failed text is requested again next
                              // time. The entry appears with the answer, not with the request: the
                              // same text asked for twice before that is sent twice.
                              if (translation) {
                                  sequence_.check("The translation manager");
                                  translationCache[{language, text}] = *translation;
                              }
                              completion(translation);
                          });
                      });
}

sys::rx::Single<std::vector<Solution>>
GoogleTranslateManager::translatedSolutions(std::vector<Solution> solutions) {
    return translatedList(*this, std::move(solutions));
}

sys::rx::Single<std::vector<SolutionStep>>
GoogleTranslateManager::translatedSteps(std::vector<SolutionStep> steps) {
    return translatedList(*this, std::move(steps));
}

} // namespace velmora
