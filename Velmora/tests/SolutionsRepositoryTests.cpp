/*
 * Runs the repository against a local HTTP server with a movable clock and a main loop turned by
 * hand. A test sets the next reply, asks for solutions or steps, and turns the loop until the
 * result arrives; it then looks at the result, the requests received, the statistics, the cache or
 * the log. Repositories built from the fixture's environment share these recorders and one cache.
 * Covered are the query format, order and conversion of answers, caching, failures, cancellation
 * and the live translation hook.
 */
#include "Velmora/Solving/SolutionsError.hpp"
#include "Velmora/Solving/SolutionsRepository.hpp"
#include "Velmora/Solving/WolframParser.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace velmora {
namespace {

using sys::net::testing::LoopbackServer;

constexpr const char* appId = "ABCDEF-1234567890";

// A pod of one subpod, with a step-by-step state when `steps` is set.
std::string pod(const std::string& id, const std::string& text, bool steps = false) {
    // The fragment brings its own leading comma, so the pod stays valid JSON whether or not it has
    // states. For id "B" the state's input is "B__Step-by-step solution".
    const std::string states =
        steps ? R"(, "states": [{"input": ")" + id + R"(__Step-by-step solution"}])" : "";
    return R"({"id": ")" + id + R"(", "title": ")" + id + R"( title")" + states +
           R"(, "subpods": [{"plaintext": ")" + text + R"("}]})";
}

std::string reply(const std::vector<std::string>& pods) {
    std::string list;
    for (const auto& entry : pods) {
        // The comma goes before every entry but the first; an empty list gives "pods": [], which
        // the failure tests rely on.
        list += (list.empty() ? "" : ",") + entry;
    }
    return R"({"queryresult": {"pods": [)" + list + "]}}";
}

std::string messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

class SolutionsRepositoryTest : public ::testing::Test {
protected:
    void answer(int status, std::string body) {
        // The server's handler takes the same mutex, so it sees a status and body that belong
        // together.
        std::lock_guard lock(mutex);
        replyStatus = status;
        replyBody = std::move(body);
    }

    SolutionsRepository::Environment environment(std::optional<std::string> id = appId) {
        SolutionsRepository::Environment environment;
        environment.appId = std::move(id);
        environment.endpoint = server.url("/v2/query");
        environment.sendStatistics = [this](const std::string& text) {
            statistics.push_back(text);
        };
        // Hands the solutions back as they came, so the tests see the repository's own output.
        environment.translateSolutions = [](std::vector<Solution> solutions) {
            return sys::rx::Single<std::vector<Solution>>::just(std::move(solutions));
        };
        // The clock is read at each call and not copied, so a test can move time after the
        // repository has been built.
        environment.timeProvider = torvchronel::TimeProvider{
            [this] { return sys::Date{clock}; }, [] { return torvchronel::Calendar::current(); }};
        // The same cache object the fixture holds, which lets tests look for entries directly.
        environment.caches = caches;
        environment.mainQueue = &loop;
        environment.log = [this](const std::string& line) { logLines.push_back(line); };
        return environment;
    }

    template <class T>
    sys::rx::SingleEvent<T> run(const sys::rx::Single<T>& single) {
        // The callback writes to this local, so the loop must turn here until the event has come;
        // returning earlier would leave the subscription with a dangling reference.
        std::optional<sys::rx::SingleEvent<T>> event;
        single.subscribeEvents([&](sys::rx::SingleEvent<T> ended) {
            // Results must be handed over on the main thread, which this checks for every test
            // that goes through run.
            EXPECT_TRUE(loop.isMainThread());
            event = std::move(ended);
        });
        loop.runUntil([&] { return event.has_value(); });
        return std::move(*event);
    }

    template <class T>
    std::string failureOf(const sys::rx::Single<T>& single) {
        auto event = run(single);
        // Index 0 holds the value and index 1 the exception. An unexpected success returns a text
        // that matches no expected message, so the comparing test fails.
        if (event.index() == 0) {
            return "no failure";
        }
        return messageOf(std::get<1>(event));
    }

    std::vector<Solution> solve(const std::string& text) {
        auto event = run(repository.solutions(text));
        if (event.index() == 1) {
            // Reports the error and goes on with an empty list, so callers that index into the
            // result should assert its size first.
            ADD_FAILURE() << messageOf(std::get<1>(event));
            return {};
        }
        return std::get<0>(event);
    }

    // Members are built in this order and destroyed in reverse. The mutex and reply come before
    // the server because its handler reads them, and the repository comes last because
    // environment() needs the server, loop and caches.
    sys::TestMainLoop loop;
    std::mutex mutex;
    int replyStatus = 200;
    std::string replyBody = reply({pod("Result", "x = 2")});
    LoopbackServer server{{{"GET", "/v2/query", [this](const auto&, auto& response) {
                                std::lock_guard lock(mutex);
                                response.status = replyStatus;
                                response.set_content(replyBody, "application/json");
                            }}}};
    // In seconds: the cache test adds 3600 for one hour.
    double clock = 1000;
    std::vector<std::string> statistics;
    std::vector<std::string> logLines;
    std::shared_ptr<SolutionsCache> caches = std::make_shared<SolutionsCache>();
    SolutionsRepository repository{environment()};
};

TEST_F(SolutionsRepositoryTest, SolutionsQueryCarriesAppIdInputFormatAndOutputOnly) {
    solve("x+1=2 & y");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // Reserved characters of the input are escaped: "+" as %2B, "=" as %3D, a blank as %20 and "&"
    // as %26. An unescaped "&" would end the input parameter early. The comma in format stays as
    // it is.
    EXPECT_EQ(requests[0].target, "/v2/query?appid=ABCDEF-1234567890&input=x%2B1%3D2%20%26%20y"
                                  "&format=plaintext,image&output=JSON");
}

TEST_F(SolutionsRepositoryTest, StepsQueryCarriesAllSixParameters) {
    answer(200, reply({pod("Solution", "x = 2")}));
    run(repository.steps("x^2=4", "Solution", "Solution__Step-by-step solution"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target,
              "/v2/query?appid=ABCDEF-1234567890&input=x%5E2%3D4&format=plaintext,image"
              "&output=JSON&includepodid=Solution&podstate=Solution__Step-by-step%20solution");
    // Asking for steps sends no statistics, unlike asking for solutions.
    EXPECT_TRUE(statistics.empty());
}

TEST_F(SolutionsRepositoryTest, SolutionsWithStepsComeFirstInDisplayLatexWithoutInputPods) {
    // B and D have steps and move ahead of A and C; within both groups the order of the reply is
    // kept. The Input pod is dropped, which leaves B, D, A, C.
    answer(200, reply({pod("Input", "x^2 = 4"), pod("A", "x^2"), pod("B", "sqrt(x)", true),
                       pod("C", "y"), pod("D", "x = 2", true)}));
    const auto solutions = solve("x^2=4");
    std::vector<std::string> ids;
    for (const auto& solution : solutions) {
        ids.push_back(solution.id);
        EXPECT_EQ(solution.text, WolframParser::shared().parse(solution.original)->toLatex());
        EXPECT_EQ(solution.queryText, "x^2=4");
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"B", "D", "A", "C"}));
    // Guards the loop above: if parsing left this text as it was, comparing it with the LaTeX
    // would prove little.
    EXPECT_NE(solutions[0].text, solutions[0].original);
}

TEST_F(SolutionsRepositoryTest, ImageSolutionsKeepTheirText) {
    // The pod id and the image size together make this an image solution, so its text must not go
    // through the LaTeX conversion.
    answer(200, R"({"queryresult": {"pods": [{"id": "SampleSolutionFamily", "title": "Plot",
        "subpods": [{"plaintext": "x^2", "img": {"src": "a", "width": 4, "height": 5}}]}]}})");
    const auto solutions = solve("q");
    ASSERT_EQ(solutions.size(), 1u);
    EXPECT_EQ(solutions[0].text, "x^2");
}

TEST_F(SolutionsRepositoryTest, OneHourCacheAnswersWithoutStatisticsOrQuery) {
    solve("x=1");
    clock += 3600; // still fresh at exactly one hour
    solve("x=1");
    EXPECT_EQ(statistics.size(), 1u);
    EXPECT_EQ(server.requests().size(), 1u);

    // The key is the text as typed, so extra blanks make a new question with its own entry.
    solve("x = 1"); // another key
    EXPECT_EQ(statistics, (std::vector<std::string>{"x=1", "x = 1"}));

    // The first entry dates from 1000 and the clock now stands at 4600.001, an age of 3600.001
    // seconds.
    clock += 0.001; // stale: asked again, and the old entry is gone even though this one fails
    answer(500, "");
    EXPECT_EQ(failureOf(repository.solutions("x=1")), "Error with code 500");
    EXPECT_EQ(statistics.size(), 3u);
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_FALSE(caches->solutions.contains("x=1"));
}

TEST_F(SolutionsRepositoryTest, StatisticsAreSentOnAMissEvenWithoutASubscriber) {
    // The statistics go out when solutions() is called, while the request waits for a subscriber.
    // Calling it without subscribing therefore still counts the question.
    const auto unused = repository.solutions("never subscribed");
    EXPECT_EQ(statistics, std::vector<std::string>{"never subscribed"});
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SolutionsRepositoryTest, BadRepliesFailAndAreNotCached) {
    // The 503 comes with a usable body, which shows that the status is checked first. A reply
    // holding only an Input pod counts as empty, and the run of 100000 brackets must end as an
    // ordinary failure and not exhaust the parser.
    const std::vector<std::tuple<int, std::string, std::string>> cases{
        {503, reply({pod("Result", "x")}), "Error with code 503"},
        {200, "<html>busy</html>", "no solutions"},
        {200, R"({"queryresult": {"success": false, "error": true}})", "no solutions"},
        {200, reply({}), "no solutions"},
        {200, reply({pod("Input", "x")}), "no solutions"},
        {200, std::string(100000, '['), "no solutions"},
    };
    for (const auto& [status, body, message] : cases) {
        answer(status, body);
        // Every case asks the same question; a cached failure would answer the next one with the
        // wrong message. The body is cut to 40 characters to keep the report readable.
        EXPECT_EQ(failureOf(repository.solutions("bad")), message) << body.substr(0, 40);
        EXPECT_FALSE(caches->solutions.contains("bad"));
    }
}

TEST_F(SolutionsRepositoryTest, StepsArePairedConvertedAndCachedByPodAndState) {
    // In the raw string \n is a JSON escape, so the plaintext has two lines: the one ending in a
    // colon becomes the title, the next the formula.
    answer(200, R"({"queryresult": {"pods": [{"subpods": [{"plaintext": "Solve:\nx^2 = 4"}]}]}})");
    const auto event =
        run(repository.steps("x^2=4", "Solution", "Solution__Step-by-step solution"));
    ASSERT_EQ(event.index(), 0u);
    const auto& steps = std::get<0>(event);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].title, "Solve:");
    EXPECT_EQ(steps[0].original, "x^2 = 4");
    EXPECT_EQ(steps[0].text, WolframParser::shared().parse("x^2 = 4")->toLatex());

    run(repository.steps("x^2=4", "Solution", "Solution__Step-by-step solution"));
    EXPECT_EQ(server.requests().size(), 1u);
    // The question is the same but pod and state differ, so the cached steps do not apply and a
    // second request goes out.
    run(repository.steps("x^2=4", "Result", "Result__Step-by-step solution"));
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(SolutionsRepositoryTest, StepsFailures) {
    // A heading with no formula after it gives no step, and the service's own notice becomes the
    // message. That notice contains a parenthesis followed by a quote, which would end a plain raw
    // string, hence the json delimiter.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"queryresult": {"pods": []}})", "response is nil"},
        {R"({"queryresult": {"pods": [{"subpods": [{"plaintext": "Heading:"}]}]}})", "No steps"},
        {R"json({"queryresult": {"pods": [{"subpods": [{"plaintext": "(step-by-step solution unavailable)"}]}]}})json",
         "(step-by-step solution unavailable)"},
    };
    for (const auto& [body, message] : cases) {
        answer(200, body);
        EXPECT_EQ(failureOf(repository.steps("i", "p", "s")), message);
        // Steps are stored under question, pod id and state joined by blanks.
        EXPECT_FALSE(caches->steps.contains("i p s"));
    }
}

TEST_F(SolutionsRepositoryTest, TransportErrorsArriveUnchanged) {
    // The local variable hides the method of the same name, so the call needs this->.
    auto environment = this->environment();
    // Relies on nothing listening on port 1, so the connection itself fails before there is a
    // status or body to judge.
    environment.endpoint = *sys::URL::fromString("http://127.0.0.1:1/v2/query");
    SolutionsRepository unreachable(environment);
    const auto event = run(unreachable.solutions("x"));
    ASSERT_EQ(event.index(), 1u);
    EXPECT_THROW(std::rethrow_exception(std::get<1>(event)), sys::net::UrlError);
}

TEST_F(SolutionsRepositoryTest, TheAppIdNeverReachesTheLog) {
    solve("x=3");
    // Without a logged line the loop below would pass without checking anything.
    ASSERT_FALSE(logLines.empty());
    for (const auto& line : logLines) {
        EXPECT_EQ(line.find(appId), std::string::npos) << line;
    }
}

TEST_F(SolutionsRepositoryTest, DisposingTheSubscriptionCancelsTheRequest) {
    std::mutex gateMutex;
    std::condition_variable gateOpened;
    bool open = false;
    LoopbackServer slow{{{"GET", "/v2/query", [&](const auto&, auto& response) {
                              std::unique_lock lock(gateMutex);
                              // The handler holds its reply back until the gate opens. The limit
                              // of five seconds lets the server finish even if the test stops
                              // before opening it.
                              gateOpened.wait_for(lock, std::chrono::seconds(5),
                                                  [&] { return open; });
                              response.set_content(reply({pod("Result", "x")}), "application/json");
                          }}}};
    auto environment = this->environment();
    environment.endpoint = slow.url("/v2/query");
    SolutionsRepository repository(environment);

    bool delivered = false;
    const auto subscription =
        repository.solutions("slow").subscribe([&](auto) { delivered = true; });
    // The subscription may be dropped only once the server has the request; sooner, the test would
    // not cover a request under way.
    loop.runUntil([&] { return !slow.requests().empty(); });
    subscription.dispose();
    const auto cancelled = [&] {
        return std::any_of(logLines.begin(), logLines.end(), [](const std::string& line) {
            return line.find("cancelled") != std::string::npos;
        });
    };
    // The log line is the visible sign that the request itself was cancelled, not just its result
    // ignored.
    loop.runUntil(cancelled);
    {
        // Set under the mutex so that the handler cannot miss the change between testing the flag
        // and going to sleep.
        std::lock_guard lock(gateMutex);
        open = true;
    }
    gateOpened.notify_all();
    // Runs whatever is still queued, so a late delivery would show up in the checks that follow.
    loop.runUntilIdle();
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(caches->solutions.contains("slow"));
}

TEST_F(SolutionsRepositoryTest, LiveEnvironmentHandsOnTheTranslationTheAppInstalled) {
    const auto titles = [&](const SolutionsRepository::Environment& live) {
        Solution solution;
        solution.title = "Result";
        auto event = run(live.translateSolutions({solution}));
        return event.index() == 0 ? std::get<0>(event).at(0).title : "failed";
    };
    // Holds only while no earlier test in the same process has installed a translation, as the
    // setting is static.
    EXPECT_EQ(titles(SolutionsRepository::liveEnvironment()), "Result") << "none installed yet";
    SolutionsRepository::setLiveTranslation([](std::vector<Solution> solutions) {
        solutions.at(0).title = "Ergebnis";
        return sys::rx::Single<std::vector<Solution>>::just(std::move(solutions));
    });
    EXPECT_EQ(titles(SolutionsRepository::liveEnvironment()), "Ergebnis");
    // Puts a pass-through back, so the German title does not leak into later tests of this
    // process.
    SolutionsRepository::setLiveTranslation([](std::vector<Solution> solutions) {
        return sys::rx::Single<std::vector<Solution>>::just(std::move(solutions));
    });
}

TEST_F(SolutionsRepositoryTest, WithoutAnAppIdNothingIsSent) {
    SolutionsRepository unconfigured(environment(std::nullopt));
    // The missing id is reported through the Single like other failures, and the empty request
    // list shows that the server was not asked.
    EXPECT_EQ(failureOf(unconfigured.solutions("x")), "The answer service is not configured");
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
} // namespace velmora
