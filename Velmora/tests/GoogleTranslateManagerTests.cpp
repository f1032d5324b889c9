/*
 * Runs the translation manager against a local server whose status and body each test can set. A
 * call gives its list back later on the main loop, so the fixture turns it into a plain function
 * that runs the loop until the list has arrived. The tests check what is sent, how the lines of
 * one translated text find their way back to the titles, and what happens on a failed or odd
 * reply. Counting the server's requests shows whether an answer came from the cache or from the
 * network.
 */
#include "Velmora/Pager/GoogleTranslateManager.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/runtime/MainLoop.hpp"

#include <gtest/gtest.h>
#include <mutex>

namespace velmora {
namespace {

std::string translationReply(const std::string& text) {
    // The text goes into the JSON as it stands, so a line break has to be passed as a backslash
    // and n, which the decoder turns into a line feed. A quote in it would break the document.
    return R"({"data": {"translations": [{"translatedText": ")" + text +
           R"(", "detectedSourceLanguage": "en"}]}})";
}

class GoogleTranslateManagerTest : public ::testing::Test {
protected:
    void answer(int status, std::string body) {
        // The server's handler reads both values under the same mutex, so it never sees the status
        // of one answer with the body of another.
        std::lock_guard lock(mutex);
        replyStatus = status;
        replyBody = std::move(body);
    }

    std::vector<Solution> translated(std::vector<Solution> solutions) {
        std::optional<std::vector<Solution>> result;
        // The callback writes to a local variable, which is fine because this function does not
        // return before the callback has run.
        manager.translatedSolutions(std::move(solutions))
            .subscribe([&](std::vector<Solution> list) { result = std::move(list); });
        loop.runUntil([&] { return result.has_value(); });
        return std::move(*result);
    }

    static std::vector<Solution> titled(const std::vector<std::string>& titles) {
        std::vector<Solution> solutions;
        for (const auto& title : titles) {
            // Only the id and the title are set; the id lets a test see that the rest of a
            // solution survives translation.
            Solution solution;
            solution.id = "id-" + title;
            solution.title = title;
            solutions.push_back(solution);
        }
        return solutions;
    }

    static std::vector<std::string> titlesOf(const std::vector<Solution>& solutions) {
        std::vector<std::string> titles;
        for (const auto& solution : solutions) {
            titles.push_back(solution.title);
        }
        return titles;
    }

    // The order of the members matters, as they are destroyed in reverse: the manager goes before
    // the client and the loop it was given, and the server before the mutex, status and body its
    // handler reads.
    sys::TestMainLoop loop;
    std::mutex mutex;
    int replyStatus = 200;
    // The default reply has two lines, enough for the tests that translate two titles.
    std::string replyBody = translationReply("Lösungen\\nWurzeln");
    sys::net::testing::LoopbackServer server{
        {{"POST", "/language/translate/v2", [this](const auto&, auto& response) {
              std::lock_guard lock(mutex);
              response.status = replyStatus;
              response.set_content(replyBody, "application/json");
          }}}};
    std::optional<std::string> language = "de";
    TranslationApiClient client{server.url("/language/translate/v2"), "com.velmora.app", loop};
    // The language is asked for through a function, so a test can change it between two calls
    // without building a new manager.
    GoogleTranslateManager manager{client, [this] { return language; }, loop};

    void SetUp() override { client.apiKey = "AIzaTranslationKey"; }
};

TEST_F(GoogleTranslateManagerTest, SendsAllTitlesAsOneRequestWithKeyAndLanguages) {
    const auto solutions = translated(titled({"Solutions", "Roots+1"}));
    EXPECT_EQ(titlesOf(solutions), (std::vector<std::string>{"Lösungen", "Wurzeln"}));
    EXPECT_EQ(solutions[0].id, "id-Solutions");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The titles travel as one value with a line feed, %0A, between them, and the plus sign is
    // written as %2B because a bare one can be read as a blank in a query.
    EXPECT_EQ(requests[0].target, "/language/translate/v2?key=AIzaTranslationKey"
                                  "&q=Solutions%0ARoots%2B1&target=de&source=en&format=text"
                                  "&model=base");
    EXPECT_EQ(requests[0].headers.value("X-Ios-Bundle-Identifier"), "com.velmora.app");
    // Although the method is POST, everything is in the query.
    EXPECT_TRUE(requests[0].body.empty());
}

TEST_F(GoogleTranslateManagerTest, EnglishOrUnknownLanguageSendsNothing) {
    // The empty optional stands for a device whose language is not known.
    for (const auto& device : {std::optional<std::string>("en"), std::optional<std::string>()}) {
        language = device;
        EXPECT_EQ(titlesOf(translated(titled({"Solutions"}))),
                  std::vector<std::string>{"Solutions"});
    }
    // The titles coming back unchanged would not be enough, since a failed request gives that too.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(GoogleTranslateManagerTest, LinesAreMatchedToTitlesByPosition) {
    struct Case {
        std::vector<std::string> titles;
        std::string translation;
        std::vector<std::string> expected;
    };
    // With too few lines the titles left over keep their own text, as "C" does; lines beyond the
    // last title are dropped. No title occurs in two cases, so an earlier translation cannot
    // answer a later one.
    const std::vector<Case> cases{
        {{"A", "B", "C"}, "a\\nb", {"a", "b", "C"}},
        {{"D"}, "d\\nextra", {"d"}},
        // A line feed inside a title goes as a blank and cannot shift the next title.
        {{"E\nF", "G"}, "e f\\ng", {"e f", "g"}},
    };
    for (const auto& [titles, translation, expected] : cases) {
        answer(200, translationReply(translation));
        EXPECT_EQ(titlesOf(translated(titled(titles))), expected);
    }
}

TEST_F(GoogleTranslateManagerTest, ATranslationIsRememberedAndAFailureIsNot) {
    translated(titled({"Solutions", "Roots"}));
    // The same titles again must be answered without a second request.
    translated(titled({"Solutions", "Roots"}));
    EXPECT_EQ(server.requests().size(), 1u);

    // In turn: an error status with a good body, JSON of the wrong shape, text that is no JSON, an
    // entry with a key that is not expected, and an empty list of translations. Each counts as a
    // failure.
    const std::vector<std::pair<int, std::string>> failures{
        {500, translationReply("x")},
        {200, "[1, 2]"},
        {200, "not json"},
        {200, R"({"data": {"translations": [{"translatedText": "x", "confidence": 0.5}]}})"},
        {200, R"({"data": {"translations": []}})"},
    };
    for (const auto& [status, body] : failures) {
        answer(status, body);
        EXPECT_EQ(titlesOf(translated(titled({"Plot"}))), std::vector<std::string>{"Plot"});
        // The cache key is the pair of language and title. A failure stored here would keep the
        // title untranslated for later calls.
        EXPECT_FALSE(manager.translationCache.contains({"de", "Plot"})) << body;
    }
    // "Plot" is asked for anew after each failure, which makes 1 + 5 = 6 requests.
    EXPECT_EQ(server.requests().size(), 1u + failures.size());
}

TEST_F(GoogleTranslateManagerTest, ATitleWithALineFeedIsSentOnOneLine) {
    translated(titled({"Plot\nof x", "Roots"}));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The line feed inside the title goes out as a blank, %20, so the only %0A is the one between
    // the titles.
    EXPECT_NE(requests[0].target.find("&q=Plot%20of%20x%0ARoots&"), std::string::npos)
        << requests[0].target;
}

TEST_F(GoogleTranslateManagerTest, TheRememberedTranslationIsTheDeviceLanguages) {
    answer(200, translationReply("Lösungen"));
    EXPECT_EQ(titlesOf(translated(titled({"Solutions"}))), std::vector<std::string>{"Lösungen"});
    language = "fr";
    answer(200, translationReply("Solutions FR"));
    EXPECT_EQ(titlesOf(translated(titled({"Solutions"}))),
              std::vector<std::string>{"Solutions FR"});
    EXPECT_EQ(server.requests().size(), 2u) << "French is not answered from the German one";
    language = "de";
    // The server is still set to the French reply, so the German text can only come from the
    // cache.
    EXPECT_EQ(titlesOf(translated(titled({"Solutions"}))), std::vector<std::string>{"Lösungen"});
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(GoogleTranslateManagerTest, StepsKeepTheirTextsAndNoListGivesAnEmptyOne) {
    answer(200, translationReply("Schritt"));
    std::optional<std::vector<SolutionStep>> steps;
    // Of the three texts in a step only the first is translated; the other two come back as they
    // were.
    manager.translatedSteps({{"Step", "x", "x"}}).subscribe([&](auto list) { steps = list; });
    loop.runUntil([&] { return steps.has_value(); });
    EXPECT_EQ(*steps, (std::vector<SolutionStep>{{"Schritt", "x", "x"}}));

    std::optional<std::vector<Solution>> none;
    manager.translate(std::optional<std::vector<Solution>>(), [&](auto list) { none = list; });
    // The loop has not been run since the call, so with no list the callback must have been called
    // before translate returned.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

} // namespace
} // namespace velmora
