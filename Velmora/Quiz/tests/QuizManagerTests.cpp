/*
 * Runs QuizManager against an HTTP server on loopback and a database in a temporary folder. A test
 * sets the reply, calls a blocking helper that turns the main loop until the manager's completion
 * has come, and then compares the result with what the database holds. Replies and language are
 * read anew for each request, but a change of the offline flag or the timeout needs a rebuild of
 * the manager, which keeps the same database. The deletion tests use the same fixture without the
 * network: they store quizzes and a statistics record, delete through the manager and count what
 * is left.
 */
#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/Quiz/QuizInfo/tests/QuizHubHarness.hpp"
#include "Velmora/Quiz/QuizManager.hpp"
#include "Velmora/Quiz/QuizStatistic.hpp"
#include "Velmora/tests/TimedMainQueue.hpp"
#include "system/nettesting/HandlerGate.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/nettesting/OfflineMachine.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>

namespace velmora {
namespace {

namespace odb = sys::objectdb;
using sys::net::testing::LoopbackServer;

// %ID% stands outside quotes and becomes a JSON number, although the stored id is read back as a
// string. %TITLE% is pasted in unescaped, so a title must not contain a quotation mark or a
// backslash.
constexpr const char* categoryJSON =
    R"({"id": %ID%, "title": "%TITLE%", "premium": false, "icon": "https://x/i.png",
        "example": "2x = 4", "exampleType": "example"})";

// The lengths 4 and 7 are those of the two placeholders and must change with them. category(12,
// "Linear") starts with {"id": 12, "title": "Linear".
std::string category(int id, const std::string& title) {
    std::string text = categoryJSON;
    text.replace(text.find("%ID%"), 4, std::to_string(id));
    text.replace(text.find("%TITLE%"), 7, title);
    return text;
}

// Server ids count up from 100, so a test can tell from an id both the order and the place of a
// cut: a count of 25 gives 100 to 124. A count of 0 gives an empty array.
std::string questionsJSON(int count) {
    std::string text = "[";
    for (int index = 0; index < count; ++index) {
        text += (index ? "," : "") + std::string(R"({"id": )") + std::to_string(100 + index) +
                R"(, "question": "<p>q</p>", "answersType": "grid", "help": {"type": "local",
                "message": "m"}, "answers": [{"answer": "a", "correct": true}]})";
    }
    return text + "]";
}

// A quiz server on loopback whose replies a test sets, and a manager talking to it with its
// completions on the test's main loop.
class QuizManagerTest : public ::testing::Test {
protected:
    struct Reply {
        int status = 200;
        std::string body;
    };

    // The body runs after all member initializers, so the server declared further down can already
    // give its address to rebuild.
    QuizManagerTest() { rebuild(); }

    // Offline, the server's host is a name that is not found on a machine with only its loopback
    // up.
    void rebuild(std::chrono::duration<double> timeout = std::chrono::seconds(60)) {
        using sys::net::testing::OfflineMachine;
        // Without this, a case that follows an offline one would still run with the offline
        // machine in place.
        offlineMachine.reset();
        if (offline) {
            offlineMachine.emplace();
        }
        auto session = std::make_shared<sys::net::UrlSession>(
            offline ? OfflineMachine::configuration() : sys::net::UrlSessionConfiguration());
        // The language is captured through the fixture, so a test can change it between requests
        // without a rebuild. Replies are handed to the test's loop, which is why the helpers below
        // have to run it.
        manager = std::make_unique<QuizManager>(
            QuizManager::Environment{offline ? OfflineMachine::unknownHost("/app")
                                             : server.url("/app"),
                                     "4.1 beta", [this] { return language; },
                                     QuizManager::sessionTransport(session, loop), &loop, timeout},
            realm);
    }

    // Returns nullopt when the load succeeded. That is also the value before any reply, so a
    // separate flag tells the loop when to stop.
    std::optional<QuizManager::Errors> loadCategories() {
        bool done = false;
        std::optional<QuizManager::Errors> error;
        manager->loadCategories([&](std::optional<QuizManager::Errors> reported) {
            error = reported;
            done = true;
        });
        loop.runUntil([&] { return done; });
        return error;
    }

    // A result holds either a quiz or an error, so an empty optional can only mean that the
    // completion has not come yet and no flag is needed.
    QuizManager::QuizResult createQuiz(const std::string& categoryId) {
        std::optional<QuizManager::QuizResult> result;
        manager->createQuiz(categoryId,
                            [&](QuizManager::QuizResult reported) { result = reported; });
        loop.runUntil([&] { return result.has_value(); });
        return *result;
    }

    // Gives "id:title" for each stored category, sorted so that a comparison does not depend on
    // the order of storage.
    std::vector<std::string> storedTitles() const {
        std::vector<std::string> titles;
        for (const auto& stored :
             realm.objects<QuizServerCategory>().sorted(QuizServerCategory::id)) {
            titles.push_back(stored.get(QuizServerCategory::id) + ":" +
                             stored.get(QuizServerCategory::title));
        }
        return titles;
    }

    // The order of the members matters. The database needs the folder's path, the server's
    // handlers use the replies and the gate, and the manager uses the loop and the database. Since
    // destruction runs backwards, the manager goes first, then the server, and only then what they
    // use.
    sys::TestMainLoop loop;
    sys::testing::TemporaryFolder folder{"velmora-quiz-manager"};
    odb::Database realm = RealmProvider::open(
        RealmProvider::configuration(folder.path() / RealmProvider::fileName), nullptr);
    // Both replies start as valid empty lists, so a test that looks only at the requests need not
    // set them.
    Reply categoriesReply{200, R"({"items": []})"};
    Reply questionsReply{200, "[]"};
    sys::net::testing::HandlerGate gate;
    // Written by the test and read in a handler on the server's side, which can block while the
    // test's loop goes on; hence atomic.
    std::atomic<bool> holdReplies = false;
    bool offline = false;
    std::optional<sys::net::testing::OfflineMachine> offlineMachine;
    std::string language = "de";
    LoopbackServer server{{
        {"GET", "/app/api/categories",
         [this](const httplib::Request&, httplib::Response& response) {
             // Holds back the reply until the gate opens, so the manager's own timeout runs out
             // first. Only the categories can be held.
             if (holdReplies) {
                 gate.wait();
             }
             response.status = categoriesReply.status;
             response.set_content(categoriesReply.body, "application/json");
         }},
        {"GET", "/app/api/questions",
         [this](const httplib::Request&, httplib::Response& response) {
             response.status = questionsReply.status;
             response.set_content(questionsReply.body, "application/json");
         }},
    }};
    std::unique_ptr<QuizManager> manager;
};

TEST_F(QuizManagerTest, RequestsCarryTheirQueryItemsInOrder) {
    loadCategories();
    createQuiz("7");
    // This locale has a region but no language, and the third request below shows that the code
    // then falls back to "en".
    language = QuizManager::languageCode(sys::Locale{"_DE"});
    loadCategories();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The whole target is compared, so the order of the items counts as well as the escaping of
    // the space in the version as %20.
    EXPECT_EQ(requests[0].target,
              "/app/api/categories?version=4.1%20beta&limit=100&offset=0&locale=de");
    EXPECT_EQ(requests[1].target,
              "/app/api/questions?version=4.1%20beta&limit=10&categoryId=7&locale=de");
    EXPECT_EQ(requests[2].target,
              "/app/api/categories?version=4.1%20beta&limit=100&offset=0&locale=en");
    EXPECT_EQ(QuizManager::languageCode(sys::Locale{"pt_BR"}), "pt");
}

TEST_F(QuizManagerTest, CategoriesAreStoredAndUpdatedInPlaceButNeverRemoved) {
    categoriesReply.body =
        R"({"items": [)" + category(12, "Linear") + "," + category(13, "Quadratic") + "]}";
    EXPECT_EQ(loadCategories(), std::nullopt);
    ASSERT_EQ(storedTitles(), (std::vector<std::string>{"12:Linear", "13:Quadratic"}));
    // Held across the next load: it shows the new title only if the record is updated in place and
    // not replaced by another.
    const auto kept = *realm.object<QuizServerCategory>("12");

    // Category 13 is absent from this reply and must stay stored all the same.
    categoriesReply.body = R"({"items": [)" + category(12, "Linear equations") + "]}";
    EXPECT_EQ(loadCategories(), std::nullopt);
    EXPECT_EQ(storedTitles(), (std::vector<std::string>{"12:Linear equations", "13:Quadratic"}));
    EXPECT_EQ(kept.get(QuizServerCategory::title), "Linear equations");

    categoriesReply.body = R"({"items": []})";
    EXPECT_EQ(loadCategories(), std::nullopt);
    EXPECT_EQ(storedTitles().size(), 2u);
}

TEST_F(QuizManagerTest, FailedLoadsReportTheirReasonAndStoreNothing) {
    const std::string valid = R"({"items": [)" + category(1, "A") + "]}";
    std::string lacking = category(2, "B");
    // 26 is the length of the removed text, its leading comma included. What remains is still
    // valid JSON, so the load fails for the missing key and not for its syntax.
    lacking.replace(lacking.find(R"(, "exampleType": "example")"), 26, "");
    struct Case {
        const char* name;
        Reply reply;
        bool offline;
        bool timesOut;
        QuizManager::Errors expected;
    };
    // The first two rows carry a valid body, so only the connection can make them fail. In the
    // last row a complete category precedes the incomplete one: nothing may be stored from a list
    // that decodes only in part.
    const std::vector<Case> cases{
        {"offline", {200, valid}, true, false, QuizManager::Errors::noInternet},
        {"time-out", {200, valid}, false, true, QuizManager::Errors::loadDataFail},
        {"error status with a body that does not decode",
         {500, "{}"},
         false,
         false,
         QuizManager::Errors::loadDataFail},
        {"empty body", {200, ""}, false, false, QuizManager::Errors::loadDataFail},
        {"not JSON", {200, "<html>"}, false, false, QuizManager::Errors::loadDataFail},
        {"one category lacks exampleType",
         {200, R"({"items": [)" + category(1, "A") + "," + lacking + "]}"},
         false,
         false,
         QuizManager::Errors::loadDataFail},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        categoriesReply = test.reply;
        offline = test.offline;
        holdReplies = test.timesOut;
        // Must follow the assignments above, because rebuild reads the offline flag. The held
        // reply gets 0.2 seconds; the other rows get a minute, so a slow machine does not turn
        // them into time-outs.
        rebuild(test.timesOut ? std::chrono::duration<double>(0.2) : std::chrono::seconds(60));
        EXPECT_EQ(loadCategories(), test.expected);
        // The database is shared by all rows, so a category stored by one row would also fail the
        // rows after it.
        EXPECT_TRUE(storedTitles().empty());
    }
    // The handler of the time-out row is still waiting; this lets it finish before the server is
    // torn down.
    gate.open();
}

TEST_F(QuizManagerTest, ABodyThatDecodesIsTheAnswerWhateverTheStatus) {
    categoriesReply = {500, R"({"items": [)" + category(1, "A") + "]}"};
    EXPECT_EQ(loadCategories(), std::nullopt);
    EXPECT_EQ(storedTitles().size(), 1u);
    // A 404 with a list of questions makes a quiz, while the next test gets an error from a 404
    // whose body is an object. It is the shape of the body that decides.
    questionsReply = {404, questionsJSON(2)};
    const auto result = createQuiz("3");
    ASSERT_TRUE(std::holds_alternative<Quiz>(result));
    EXPECT_EQ(std::get<Quiz>(result).get(Quiz::questions).size(), 2u);
}

TEST_F(QuizManagerTest, QuestionsMakeANewUnstoredQuizInServerOrder) {
    questionsReply.body = questionsJSON(10);
    auto result = createQuiz("3");
    ASSERT_TRUE(std::holds_alternative<Quiz>(result));
    // Refers into result, so it stands for this quiz only until result is assigned again below.
    const auto& quiz = std::get<Quiz>(result);
    EXPECT_FALSE(quiz.isManaged());
    EXPECT_EQ(quiz.get(Quiz::categoryId), "3");
    const auto questions = quiz.get(Quiz::questions);
    ASSERT_EQ(questions.size(), 10u);
    for (std::size_t index = 0; index < questions.size(); ++index) {
        EXPECT_EQ(questions[index].get(QuizQuestion::serverId), 100 + static_cast<int>(index));
    }
    EXPECT_TRUE(realm.objects<Quiz>().empty());

    // An empty list is a quiz without questions and not an error, so callers must expect one.
    questionsReply.body = "[]";
    result = createQuiz("3");
    ASSERT_TRUE(std::holds_alternative<Quiz>(result));
    EXPECT_TRUE(std::get<Quiz>(result).get(Quiz::questions).empty());

    // Questions come as a bare array, unlike the categories, which sit under "items". A
    // categories-style object is therefore an error here even with status 200.
    for (const auto& reply : {Reply{404, R"({"error": "none"})"}, Reply{200, R"({"items": []})"}}) {
        questionsReply = reply;
        EXPECT_EQ(std::get<QuizManager::Errors>(createQuiz("3")),
                  QuizManager::Errors::loadDataFail);
    }
    offline = true;
    rebuild();
    EXPECT_EQ(std::get<QuizManager::Errors>(createQuiz("3")), QuizManager::Errors::noInternet);
}

// A server that sends more than was asked for: only the page asked for is stored or played.
TEST_F(QuizManagerTest, RepliesLongerThanAskedForAreCutToThePage) {
    std::string items;
    for (int id = 1; id <= 150; ++id) {
        items += (id > 1 ? "," : "") + category(id, "C" + std::to_string(id));
    }
    // Items after the page are not read: one that would not decode fails nothing.
    categoriesReply.body = R"({"items": [)" + items + R"(, {"id": "not a number"}]})";
    EXPECT_EQ(loadCategories(), std::nullopt);
    EXPECT_EQ(realm.objects<QuizServerCategory>().size(), QuizManager::categoriesPerPage);
    // The first 100 in the order of the reply are kept: 100 is stored and 101 is not.
    EXPECT_TRUE(realm.object<QuizServerCategory>("100").has_value());
    EXPECT_FALSE(realm.object<QuizServerCategory>("101").has_value());

    questionsReply.body = questionsJSON(25);
    // The closing bracket becomes a comma and "7]" follows, so the array ends in a plain number
    // that could not be read as a question.
    questionsReply.body.back() = ',';
    questionsReply.body += "7]";
    const auto result = createQuiz("3");
    ASSERT_TRUE(std::holds_alternative<Quiz>(result));
    const auto questions = std::get<Quiz>(result).get(Quiz::questions);
    ASSERT_EQ(questions.size(), QuizManager::questionsPerQuiz);
    // Ten questions counted from 100 end at 109.
    EXPECT_EQ(questions.back().get(QuizQuestion::serverId), 109);
}

// Replies are read on the pool, as the app reads them: a reply of a hundred thousand items
// holds the main loop about as long as one of a single category does.
TEST_F(QuizManagerTest, AHugeReplyHoldsTheMainLoopNoLongerThanASmallOne) {
    const auto categories = [](int count) {
        std::string items;
        for (int id = 1; id <= count; ++id) {
            items += (id > 1 ? "," : "") + category(id, "C" + std::to_string(id));
        }
        return R"({"items": [)" + items + "]}";
    };
    // Makes a manager whose replies are handed to the global pool instead of the loop, loads the
    // given number of categories and returns the longest time that one job held the main queue.
    const auto longestMainJob = [&](int count) {
        testing::TimedMainQueue mainQueue(loop);
        manager = std::make_unique<QuizManager>(
            QuizManager::Environment{
                server.url("/app"), "4.1 beta", [this] { return language; },
                QuizManager::sessionTransport(std::make_shared<sys::net::UrlSession>(),
                                              sys::globalQueue()),
                &mainQueue},
            realm);
        categoriesReply.body = categories(count);
        EXPECT_EQ(loadCategories(), std::nullopt);
        return mainQueue.longest();
    };
    const double one = longestMainJob(1);
    const double huge = longestMainJob(100'000);
    // The floor of a millisecond keeps a tiny first measurement from making the limit too tight:
    // if one item took 0.2 ms, the limit is 16 ms and not 3.2 ms.
    EXPECT_LT(huge, 16 * std::max(one, 0.001))
        << "a hundred thousand items: " << huge << " s, one item: " << one << " s";
}

// Quizzes stored with their statistics, for the deletions.
class QuizDeletionTest : public QuizManagerTest {
protected:
    // The first questions, as many as the correct count, are marked right and the rest wrong,
    // whether or not the quiz is finished. Each has one answer and one help, so after a deletion
    // the number of each kind left should equal the number of questions left.
    Quiz storeQuiz(bool finished, int questions, int correct) {
        Quiz quiz;
        std::vector<QuizQuestion> list;
        for (int index = 0; index < questions; ++index) {
            QuizQuestion question;
            question.set(QuizQuestion::stateId, index < correct ? QuizQuestion::answeredCorrectly
                                                                : QuizQuestion::answeredWrongly);
            QuizAnswer answer;
            question.set(QuizQuestion::answers, {answer});
            question.set(QuizQuestion::help, QuizHelp());
            list.push_back(question);
        }
        quiz.set(Quiz::questions, list);
        quiz.set(Quiz::finished, finished);
        realm.write([&] { realm.add(quiz); });
        return quiz;
    }

    QuizStatistic storeStatistic(std::int64_t quizzes, std::int64_t questions,
                                 std::int64_t correct) {
        // The qualified name is needed: unqualified, the call would find this method itself.
        return testing::storeStatistic(realm, quizzes, questions, correct);
    }

    // Lists the totals in the order in which storeStatistic takes them.
    static std::vector<std::int64_t> totals(const QuizStatistic& statistic) {
        return {statistic.get(QuizStatistic::finishedQuizsCount),
                statistic.get(QuizStatistic::questions),
                statistic.get(QuizStatistic::correctAnswers)};
    }

    // Deletes and checks that the completion comes after the commit.
    void deleteQuiz(const Quiz& quiz) {
        bool completed = false;
        manager->deleteQuiz(quiz, [&] {
            EXPECT_FALSE(realm.isInWriteTransaction());
            completed = true;
        });
        // No loop is run in between, so the completion has to come before the manager's call
        // returns.
        EXPECT_TRUE(completed);
    }
};

TEST_F(QuizDeletionTest, AFinishedQuizLeavesTheStatisticsWithEverythingItBrought) {
    const auto statistic = storeStatistic(3, 30, 20);
    const auto kept = storeQuiz(true, 2, 1);
    deleteQuiz(storeQuiz(true, 10, 7));
    // The deleted quiz had 10 questions, 7 of them right: 3 - 1 = 2 quizzes, 30 - 10 = 20
    // questions and 20 - 7 = 13 correct answers.
    EXPECT_EQ(totals(statistic), (std::vector<std::int64_t>{2, 20, 13}));
    EXPECT_EQ(realm.objects<Quiz>().size(), 1u);
    // The two questions belong to the kept quiz, as do the two answers and two helps: a deletion
    // takes along the quiz's own children and no others.
    EXPECT_EQ(realm.objects<QuizQuestion>().size(), 2u);
    EXPECT_EQ(realm.objects<QuizAnswer>().size(), 2u);
    EXPECT_EQ(realm.objects<QuizHelp>().size(), 2u);
    EXPECT_FALSE(kept.isInvalidated());
}

TEST_F(QuizDeletionTest, AnUnfinishedQuizOrMissingStatisticsOnlyDeleteTheQuiz) {
    // No statistics exist yet, and the deletion must not create a record. That is why the record
    // is stored only after this step.
    deleteQuiz(storeQuiz(true, 10, 7));
    EXPECT_TRUE(realm.objects<QuizStatistic>().empty());
    const auto statistic = storeStatistic(3, 30, 20);
    // This quiz also has answered questions, so the totals would fall if the finished flag were
    // ignored.
    deleteQuiz(storeQuiz(false, 10, 7));
    EXPECT_EQ(totals(statistic), (std::vector<std::int64_t>{3, 30, 20}));
    EXPECT_TRUE(realm.objects<Quiz>().empty());
    EXPECT_TRUE(realm.objects<QuizQuestion>().empty());
}

TEST_F(QuizDeletionTest, DeletingAllZeroesTheStatisticsAndKeepsTheRecord) {
    const auto statistic = storeStatistic(3, 30, 20);
    storeQuiz(true, 10, 7);
    storeQuiz(false, 4, 0);
    bool completed = false;
    manager->deleteAllQuizzes([&] {
        EXPECT_FALSE(realm.isInWriteTransaction());
        completed = true;
    });
    EXPECT_TRUE(completed);
    // The totals are set to zero, not reduced by what the quizzes brought: subtracting the one
    // finished quiz would leave 2, 20 and 13.
    EXPECT_EQ(totals(statistic), (std::vector<std::int64_t>{0, 0, 0}));
    EXPECT_EQ(realm.objects<QuizStatistic>().size(), 1u);
    EXPECT_TRUE(realm.objects<Quiz>().empty());
    EXPECT_TRUE(realm.objects<QuizAnswer>().empty());
    EXPECT_TRUE(realm.objects<QuizHelp>().empty());
}

} // namespace
} // namespace velmora
