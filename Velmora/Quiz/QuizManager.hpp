// The client of the quiz server and the keeper of the quiz records' consistency: loads and
// stores the categories, fetches the questions of a new quiz, and deletes quizzes while keeping
// the statistics right. Its shared instance holds the main-thread database handle that the quiz
// tab and quiz play read and write through.
#pragma once

#include "Velmora/Quiz/Quiz.hpp"
#include "Velmora/Quiz/QuizServerCategory.hpp"
#include "system/foundation/Locale.hpp"
#include "system/foundation/URL.hpp"
#include "system/net/UrlSession.hpp"
#include "system/objectdb/Database.hpp"
#include "system/runtime/Executor.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

class QuizManager {
public:
    /// Why a quiz request failed.
    enum class Errors {
        loadDataFail, ///< transport error, time-out, a body that does not decode (any status)
        noInternet,   ///< the transport reported that the device is not connected (-1009)
    };
    static std::string_view rawValue(Errors error);

    /// The categories asked for in one page, and the questions of one quiz: a reply that holds
    /// more is cut to these before anything reaches the main queue.
    static constexpr std::size_t categoriesPerPage = 100;
    static constexpr std::size_t questionsPerQuiz = 10;

    /// A new, unstored quiz, or why there is none.
    using QuizResult = std::variant<Quiz, Errors>;
    using CategoriesCompletion = std::function<void(std::optional<Errors>)>;
    using QuizCompletion = std::function<void(QuizResult)>;

    /// Sends one GET request; the completion runs on the HTTP client's callback queue.
    using Transport =
        std::function<void(sys::net::UrlRequest, std::function<void(sys::net::DataTaskResult)>)>;

    struct Environment {
        /// The quiz server's origin; the request paths are appended to it.
        sys::URL baseURL;
        /// The app's build number, sent as "version".
        std::string version;
        /// The language code of the user's locale; "en" when it has none.
        std::function<std::string()> languageCode = currentLanguageCode;
        /// Sends the requests (by default a session of the app's service configuration whose
        /// completions run on the global queue).
        Transport transport;
        /// Where successes are stored and reported.
        sys::Executor* mainQueue;
        std::chrono::duration<double> timeout = std::chrono::seconds(60);
    };

    QuizManager(Environment environment, sys::objectdb::Database realm);

    /// The shared instance, built on the first call (from the main thread) with the server of
    /// `setServerBaseURL`, the bundle's build number and the app's database. While that
    /// database cannot be opened at all, its `DatabaseError` is thrown and a later call tries
    /// again.
    static QuizManager& shared();
    /// The quiz server the shared instance talks to; the app sets it from its configuration
    /// before anything uses the shared instance.
    static void setServerBaseURL(sys::URL baseURL);

    /// The main-thread handle of the app's database for the quiz records.
    sys::objectdb::Database& realm() { return realm_; }
    const std::string& version() const { return environment_.version; }

    /// Loads one page of categories (at most `categoriesPerPage`) and stores them, updating known
    /// ones in place; stored categories are never removed. Success is reported on the main queue
    /// after the write, a failure on the callback queue.
    void loadCategories(CategoriesCompletion completion);
    /// Asks for `questionsPerQuiz` questions of the category; success (a new, unstored quiz) on the
    /// main queue, failure on the callback queue. Callable from any thread.
    void createQuiz(const std::string& categoryId, QuizCompletion completion);
    /// Deletes the quiz with its questions, answers and hints, taking a finished quiz out of the
    /// statistics; main thread. The completion runs after the write has committed.
    void deleteQuiz(const Quiz& quiz, const std::function<void()>& completion);
    /// Deletes every quiz and zeroes the statistics; main thread. The completion runs after the
    /// write has committed.
    void deleteAllQuizzes(const std::function<void()>& completion);

    /// The locale's language code; "en" when it has none.
    static std::string languageCode(const sys::Locale& locale);
    /// The language code of the user's current locale.
    static std::string currentLanguageCode() { return languageCode(sys::Locale::current()); }
    /// The main bundle's "CFBundleVersion", or empty text.
    static std::string bundleVersion();
    /// A transport over `session` whose completions run on `callbackQueue`.
    static Transport sessionTransport(std::shared_ptr<sys::net::UrlSession> session,
                                      sys::Executor& callbackQueue);

    /// The first `categoriesPerPage` categories of a reply whose body decodes (whatever its
    /// status; the ones after them are not read), else nothing.
    static std::optional<std::vector<QuizServerCategory>>
    categoriesOf(const sys::net::HttpResponse& response);
    /// The first `questionsPerQuiz` questions of a reply whose body decodes, else nothing.
    static std::optional<std::vector<QuizQuestion>>
    questionsOf(const sys::net::HttpResponse& response);

private:
    std::optional<sys::URL> address(std::string_view path,
                                    std::vector<std::pair<std::string, std::string>> query) const;
    /// Sends a GET to `url`; `onResponse` gets a 2xx-or-not response, `onError` the error.
    void get(const sys::URL& url, std::function<void(const sys::net::HttpResponse&)> onResponse,
             std::function<void(Errors)> onError);
    void store(const std::vector<QuizServerCategory>& categories);

    Environment environment_;
    sys::objectdb::Database realm_;
};

} // namespace velmora
