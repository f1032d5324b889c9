/*
 * Fetches categories and questions from the quiz server and changes the stored quiz records
 * through one database handle. A request passes through address, which builds the URL, and get,
 * which sends it and splits the result into a response or an error. Decoded replies move to the
 * main queue, where categories are written and a new quiz is handed over unstored. Deletions run
 * directly in the caller's thread, each in a single write that also corrects the statistics. The
 * configured server is process-wide state behind a mutex and is read when the shared instance is
 * built.
 */
#include "Velmora/Quiz/QuizManager.hpp"

#include "Velmora/App/AppBuildSettings.hpp"
#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/Quiz/QuizInfo/QuizScore.hpp"
#include "Velmora/Quiz/QuizStatistic.hpp"
#include "Velmora/ReplyBody.hpp"
#include "Velmora/ReplyPage.hpp"
#include "Velmora/ServiceReplyLimit.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/URLComponents.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <mutex>

namespace velmora {

namespace {

// A function-local static, like the one in configuredServer, is built on first use, so the server
// can be set even while other static objects are still being initialised.
std::mutex& serverMutex() {
    static std::mutex mutex;
    return mutex;
}

// Empty until setServerBaseURL runs; shared then falls back to the build's default. Hold
// serverMutex while using the reference.
std::optional<sys::URL>& configuredServer() {
    static std::optional<sys::URL> server;
    return server;
}

/// Writes the category's fields that differ into the stored one.
void update(QuizServerCategory& stored, const QuizServerCategory& received) {
    // Comparing first means that reloading an identical category sets no field. The id is not
    // copied because store found the record by it.
    const auto copyText = [&](const auto& property) {
        if (stored.get(property) != received.get(property)) {
            stored.set(property, received.get(property));
        }
    };
    copyText(QuizServerCategory::title);
    copyText(QuizServerCategory::icon);
    copyText(QuizServerCategory::example);
    copyText(QuizServerCategory::exampleType);
    if (stored.get(QuizServerCategory::premium) != received.get(QuizServerCategory::premium)) {
        stored.set(QuizServerCategory::premium, received.get(QuizServerCategory::premium));
    }
}

/// Deletes the quiz and every record only it reaches: its questions, their options and hints.
void removeWithQuestions(sys::objectdb::Database& realm, const Quiz& quiz) {
    // Children go before their parents, because the links to the answers and the hint are read
    // from a question that must still be stored. It opens no write itself; deleteQuiz supplies
    // one.
    for (const auto& question : quiz.get(Quiz::questions)) {
        for (const auto& answer : question.get(QuizQuestion::answers)) {
            realm.remove(answer);
        }
        if (const auto help = question.get(QuizQuestion::help)) {
            realm.remove(*help);
        }
        realm.remove(question);
    }
    realm.remove(quiz);
}

} // namespace

std::string_view QuizManager::rawValue(Errors error) {
    return error == Errors::noInternet ? "noInternet" : "loadDataFail";
}

QuizManager::QuizManager(Environment environment, sys::objectdb::Database realm)
    : environment_(std::move(environment))
    , realm_(std::move(realm)) {}

void QuizManager::setServerBaseURL(sys::URL baseURL) {
    const std::scoped_lock lock(serverMutex());
    configuredServer() = std::move(baseURL);
}

QuizManager& QuizManager::shared() {
    // Initialised once even when threads race here. If realmOrError throws, the static stays
    // uninitialised and the next call runs the lambda again.
    static QuizManager manager = [] {
        std::optional<sys::URL> server;
        {
            // The lock covers just the copy. The finished manager keeps its own base URL, so a
            // later setServerBaseURL does not reach it.
            const std::scoped_lock lock(serverMutex());
            server = configuredServer();
        }
        auto session = std::make_shared<sys::net::UrlSession>(serviceSessionConfiguration(),
                                                              sys::globalQueue());
        // The language is passed as a function and asked for with each request, so a changed
        // locale shows in the next one. The timeout is not listed and keeps its default.
        Environment environment{
            server.value_or(AppBuildSettings::defaultQuizServerBaseURL()),
            bundleVersion(),
            currentLanguageCode,
            sessionTransport(std::move(session), sys::globalQueue()),
            &sys::currentMainLoopExecutor(),
        };
        return QuizManager(std::move(environment), RealmProvider::realmOrError());
    }();
    return manager;
}

std::string QuizManager::languageCode(const sys::Locale& locale) {
    const auto code = locale.languageCode();
    return code && !code->empty() ? *code : "en";
}

std::string QuizManager::bundleVersion() {
    return sys::Bundle::main().infoString("CFBundleVersion").value_or("");
}

QuizManager::Transport QuizManager::sessionTransport(std::shared_ptr<sys::net::UrlSession> session,
                                                     sys::Executor& callbackQueue) {
    // The closure shares ownership of the session and so keeps it alive, but it holds the queue by
    // reference: the queue must outlive every copy of the transport.
    return [session = std::move(session),
            &callbackQueue](sys::net::UrlRequest request,
                            std::function<void(sys::net::DataTaskResult)> completion) {
        session->dataTask(std::move(request), callbackQueue, std::move(completion));
    };
}

std::optional<std::vector<QuizServerCategory>>
QuizManager::categoriesOf(const sys::net::HttpResponse& response) {
    // The body of the categories request: {"items": [category…]}.
    return readBody(response, [](const sys::Decoder& body) {
        return firstItems<QuizServerCategory>(body, "items", categoriesPerPage);
    });
}

std::optional<std::vector<QuizQuestion>>
QuizManager::questionsOf(const sys::net::HttpResponse& response) {
    // No key is passed here, unlike for the categories, whose list sits under "items".
    return readBody(response, [](const sys::Decoder& body) {
        return firstItems<QuizQuestion>(body, questionsPerQuiz);
    });
}

std::optional<sys::URL>
QuizManager::address(std::string_view path,
                     std::vector<std::pair<std::string, std::string>> query) const {
    std::vector<sys::URLQueryItem> items;
    for (auto& [name, value] : query) {
        items.push_back({std::move(name), std::move(value)});
    }
    sys::URLComponents components(environment_.baseURL.appendingPathComponent(path));
    components.setQueryItems(std::move(items));
    auto url = components.url();
    // A base URL with another scheme, or parts that form no URL, ends here, before anything is
    // sent.
    if (!url || (url->scheme() != "https" && url->scheme() != "http")) {
        return std::nullopt;
    }
    return url;
}

void QuizManager::get(const sys::URL& url,
                      std::function<void(const sys::net::HttpResponse&)> onResponse,
                      std::function<void(Errors)> onError) {
    // The cast drops fractions of a millisecond: the default 60 s becomes 60000 ms, while 0.0005 s
    // would become 0.
    sys::net::UrlRequest request(
        url, sys::net::CachePolicy::useProtocolCachePolicy,
        std::chrono::duration_cast<std::chrono::milliseconds>(environment_.timeout));
    environment_.transport(
        std::move(request), [onResponse = std::move(onResponse),
                             onError = std::move(onError)](sys::net::DataTaskResult result) {
            // An HTTP status is not judged here: a 500 reply is still a response and goes to
            // onResponse. Exactly one of the two callbacks is called for a result.
            if (const auto* error = std::get_if<sys::net::UrlError>(&result)) {
                onError(error->code() == sys::net::UrlError::Code::notConnectedToInternet
                            ? Errors::noInternet
                            : Errors::loadDataFail);
                return;
            }
            onResponse(std::get<sys::net::HttpResponse>(result));
        });
}

void QuizManager::loadCategories(CategoriesCompletion completion) {
    const auto url = address("api/categories", {{"version", environment_.version},
                                                {"limit", std::to_string(categoriesPerPage)},
                                                {"offset", "0"},
                                                {"locale", environment_.languageCode()}});
    // This failure is reported on the calling thread before loadCategories returns, so the
    // completion must be ready to run during the call.
    if (!url) {
        completion(Errors::loadDataFail);
        return;
    }
    // The response and error callbacks share one completion, since either of them may be the one
    // to call it.
    auto shared = std::make_shared<CategoriesCompletion>(std::move(completion));
    get(
        *url,
        [this, shared](const sys::net::HttpResponse& response) {
            auto categories = categoriesOf(response);
            if (!categories) {
                (*shared)(Errors::loadDataFail);
                return;
            }
            // Decoded here, on the callback queue: the main queue gets only the page to store.
            environment_.mainQueue->post([this, shared, categories = std::move(*categories)] {
                // Storing comes before reporting, so the completion can read the new categories.
                // The closures use this manager, which therefore has to outlive the request.
                store(categories);
                (*shared)(std::nullopt);
            });
        },
        [shared](Errors error) { (*shared)(error); });
}

void QuizManager::store(const std::vector<QuizServerCategory>& categories) {
    try {
        // One write covers the whole page. With 100 categories received and 98 of them known, 98
        // are updated and 2 added; stored ones missing from the page stay untouched.
        realm_.write([&] {
            for (auto received : categories) {
                if (auto stored =
                        realm_.object<QuizServerCategory>(received.get(QuizServerCategory::id))) {
                    update(*stored, received);
                } else {
                    realm_.add(received);
                }
            }
        });
    } catch (const sys::objectdb::DatabaseError&) {
        // a failed write stores nothing; the load still counts as done, as the server answered
    }
}

void QuizManager::createQuiz(const std::string& categoryId, QuizCompletion completion) {
    const auto url = address("api/questions", {{"version", environment_.version},
                                               {"limit", std::to_string(questionsPerQuiz)},
                                               {"categoryId", categoryId},
                                               {"locale", environment_.languageCode()}});
    if (!url) {
        completion(Errors::loadDataFail);
        return;
    }
    // The callbacks below capture the queue pointer and not the manager, so a pending reply needs
    // the queue alive but not this object.
    auto shared = std::make_shared<QuizCompletion>(std::move(completion));
    get(
        *url,
        [mainQueue = environment_.mainQueue, shared,
         categoryId](const sys::net::HttpResponse& response) {
            auto questions = questionsOf(response);
            // Tests for presence, not for content: a list that decodes but is empty still leads to
            // a quiz.
            if (!questions) {
                (*shared)(Errors::loadDataFail);
                return;
            }
            mainQueue->post([shared, categoryId, questions = std::move(*questions)] {
                Quiz quiz;
                quiz.set(Quiz::categoryId, categoryId);
                quiz.set(Quiz::questions, questions);
                (*shared)(std::move(quiz));
            });
        },
        [shared](Errors error) { (*shared)(error); });
}

void QuizManager::deleteQuiz(const Quiz& quiz, const std::function<void()>& completion) {
    // Without a statistics record the quiz is still deleted and no totals are adjusted.
    auto statistic = realm_.objects<QuizStatistic>().first();
    try {
        realm_.write([&] {
            // A quiz that was already deleted has no fields left to read, so the write ends
            // without changes.
            if (quiz.isInvalidated()) {
                return;
            }
            // Counted before the removal, because the numbers come from the quiz's questions.
            // Deleting a finished quiz with 7 of 10 right turns totals of 27 correct, 3 quizzes
            // and 30 questions into 20, 2 and 20. An unfinished quiz leaves the totals alone.
            if (quiz.get(Quiz::finished) && statistic) {
                const auto questions = quiz.get(Quiz::questions);
                const auto correct = correctAnswers(quiz);
                statistic->set(QuizStatistic::correctAnswers,
                               statistic->get(QuizStatistic::correctAnswers) - correct);
                statistic->set(QuizStatistic::finishedQuizsCount,
                               statistic->get(QuizStatistic::finishedQuizsCount) - 1);
                statistic->set(QuizStatistic::questions,
                               statistic->get(QuizStatistic::questions) -
                                   static_cast<std::int64_t>(questions.size()));
            }
            removeWithQuestions(realm_, quiz);
        });
    } catch (const sys::objectdb::DatabaseError&) {
        // the quiz stays as it was; the caller reloads what is stored
    }
    // Also reached after a caught database error or for a quiz that was already gone, so being
    // called does not prove a deletion.
    completion();
}

void QuizManager::deleteAllQuizzes(const std::function<void()>& completion) {
    auto statistic = realm_.objects<QuizStatistic>().first();
    try {
        realm_.write([&] {
            // Empties whole classes instead of following each quiz's links, so records that no
            // quiz reaches go too. The statistics record itself is kept and zeroed in the same
            // write, which keeps totals and quizzes in step.
            realm_.remove(realm_.objects<QuizAnswer>());
            realm_.remove(realm_.objects<QuizHelp>());
            realm_.remove(realm_.objects<QuizQuestion>());
            realm_.remove(realm_.objects<Quiz>());
            if (statistic) {
                statistic->set(QuizStatistic::correctAnswers, 0);
                statistic->set(QuizStatistic::finishedQuizsCount, 0);
                statistic->set(QuizStatistic::questions, 0);
            }
        });
    } catch (const sys::objectdb::DatabaseError&) {
        // nothing was deleted; the caller reloads what is stored
    }
    completion();
}

} // namespace velmora
