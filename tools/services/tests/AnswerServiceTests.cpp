/*
 * Checks the answer service over HTTP from two sides. Some tests go through the app's
 * SolutionsRepository, which asks for solutions and then for the steps of one of them, and run()
 * turns its asynchronous results into plain values by driving the test loop. The others send
 * queries with ask() or the bare client and look at the JSON, status codes and pictures
 * themselves. Both sides take the address and app id from the fixture's configuration. Most tests
 * are tables of cases, with SCOPED_TRACE naming the case that failed.
 */
#include "Velmora/Solving/SolutionsRepository.hpp"
#include "Velmora/Solving/WolframReply.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/PercentEncoding.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <gtest/gtest.h>

namespace tools {
namespace {

using velmora::Solution;
using velmora::SolutionStep;

// Holds what both kinds of test share: a repository environment tied to `loop`, and a raw query
// whose HTTP status is left in `lastStatus`.
class AnswerServiceTest : public testing::ServicesTrustedProcessWideFixture {
protected:
    velmora::SolutionsRepository::Environment environment() {
        velmora::SolutionsRepository::Environment environment;
        environment.appId = configuration().key("answerAppId");
        environment.endpoint = *sys::URL::fromString(configuration().baseURL("answers"));
        // Statistics are dropped and translation hands the solutions back unchanged, so these two
        // hooks add nothing to what a test compares.
        environment.sendStatistics = [](const std::string&) {};
        environment.translateSolutions = [](std::vector<Solution> solutions) {
            return sys::rx::Single<std::vector<Solution>>::just(std::move(solutions));
        };
        // A new cache for each environment, so a repository cannot be given an answer that another
        // test's repository stored.
        environment.caches = std::make_shared<velmora::SolutionsCache>();
        // The environment keeps only a pointer. `loop` is a fixture member and the repositories
        // are locals of the test bodies, so the loop outlives them.
        environment.mainQueue = &loop;
        return environment;
    }

    template <class T>
    T run(const sys::rx::Single<T>& single) {
        // Filled by the subscription and awaited by turning the loop. Work the repository posts to
        // its main queue runs only while this loop turns, so a plain blocking wait would not do.
        std::optional<sys::rx::SingleEvent<T>> event;
        single.subscribeEvents([&](sys::rx::SingleEvent<T> ended) { event = std::move(ended); });
        loop.runUntil([&] { return event.has_value(); });
        // Alternative 1 of the event is an exception_ptr and alternative 0 the value. Rethrowing
        // is the way to get at the message for the test log.
        if (event->index() == 1) {
            try {
                std::rethrow_exception(std::get<1>(*event));
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
            }
            // The failure is already recorded; the empty value lets the caller's own ASSERT on an
            // empty list end the test. T must therefore be default-constructible.
            return {};
        }
        return std::get<0>(*event);
    }

    /// The reply of the service to `input` (and the steps of `podId`, when given).
    nlohmann::json ask(const std::string& input, const std::string& appId,
                       const std::string& podId = {}) {
        // Inputs such as "2x+3=7" contain characters with a meaning in a query: a bare "+" can be
        // read as a space, and a bare "&" would start another parameter.
        const auto encode = [](const std::string& value) {
            return sys::addingPercentEncoding(value,
                                              sys::URLCharacterSet::urlQueryItemStrictAllowed);
        };
        std::string target = pathOf("answers") + "?appid=" + encode(appId) +
                             "&input=" + encode(input) + "&format=plaintext&output=JSON";
        if (!podId.empty()) {
            // Asks for one pod with its steps opened. The id goes in unencoded, so it has to be a
            // plain word: "Solution" gives the state "Solution__Step-by-step%20solution".
            target += "&includepodid=" + podId + "&podstate=" + podId + "__Step-by-step%20solution";
        }
        const auto reply = client()->Get(target);
        // Without a reply the result is a JSON null and `lastStatus` keeps the value of the
        // request before.
        if (!reply) {
            ADD_FAILURE() << "no reply to " << input;
            return nullptr;
        }
        lastStatus = reply->status;
        // With exceptions turned off, a body that is not JSON gives a discarded value instead of a
        // throw. Like the null above it fails is_object(), which the tests with odd input check
        // first.
        return nlohmann::json::parse(reply->body, nullptr, false);
    }

    // The pod must have "subpods", each with a string "plaintext", because reading a missing key
    // of a const JSON value is not allowed. The order of the subpods is kept, and the tests
    // compare it.
    static std::vector<std::string> texts(const nlohmann::json& pod) {
        std::vector<std::string> plaintexts;
        for (const auto& subpod : pod["subpods"]) {
            plaintexts.push_back(subpod["plaintext"]);
        }
        return plaintexts;
    }

    sys::TestMainLoop loop;
    int lastStatus = 0;
};

TEST_F(AnswerServiceTest, TheRepositoryGetsSolutionsAndStepsOfALinearAndAQuadraticEquation) {
    struct Case {
        const char* problem;
        std::vector<std::string> solutions;
        std::vector<std::string> stepTitles;
        std::string lastStep;
    };
    // The titles are the full list in order. In the quadratic's answer the separator is a
    // backslash followed by the letter n, two characters and not a line break.
    const Case cases[] = {
        {"2x+3=7",
         {"x = 2"},
         {"Solve for x:", "Subtract 3 from both sides:", "Divide both sides by 2:"},
         "x = 2"},
        {"x^2-5x+6=0",
         {"x = 2\\nx = 3"},
         {"Solve for x:", "Factor the left hand side:", "Split into two equations:",
          "Solve each equation for x:"},
         "x = 2 or x = 3"},
    };
    velmora::SolutionsRepository repository(environment());
    for (const auto& problem : cases) {
        SCOPED_TRACE(problem.problem);
        const auto solutions = run(repository.solutions(problem.problem));
        ASSERT_FALSE(solutions.empty());
        const Solution& first = solutions.front();
        EXPECT_EQ(first.id, "Solution");
        EXPECT_EQ(first.original, problem.solutions.front());
        EXPECT_FALSE(first.text.empty());
        // Stops the test here if the solution offers no steps, since stepsId is dereferenced in
        // the next request.
        ASSERT_TRUE(first.stepsId.has_value());

        // The steps are requested with the query text and ids carried by the solution, not with
        // the text typed in above, so this also checks that a solution holds enough to ask
        // further.
        const auto steps = run(repository.steps(first.queryText, first.id, *first.stepsId));
        std::vector<std::string> titles;
        for (const SolutionStep& step : steps) {
            titles.push_back(step.title);
            EXPECT_FALSE(step.text.empty()) << step.original;
        }
        EXPECT_EQ(titles, problem.stepTitles);
        // back() on an empty list is undefined, so this has to be an ASSERT and come before it.
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back().original, problem.lastStep);
    }
}

// Each kind's steps, read by the app's repository: the titles that show the method and the last
// step, which must be the pod's own answer (the worker checks each chain against SymPy).
TEST_F(AnswerServiceTest, EveryKindGetsStepsThatEndAtItsAnswer) {
    struct Case {
        const char* problem;
        std::vector<std::string> someTitles;
        std::string lastStep;
    };
    // The numbers can be followed by hand. (2+3*4)^2-10/5 is 14^2 - 2 = 194. 9/12+12/9 is 27/36 +
    // 48/36 = 75/36, and cancelling 3 gives 25/12. For 3x+2y=12 and 5x-3y=1 the multiplied
    // equations are 15x+10y=60 and 15x-9y=3; their difference 19y = 57 gives y = 3 and then x = 2.
    // In 5-2x>=1, dividing -2x >= -4 by -2 turns the sign round to x <= 2.
    const Case cases[] = {
        {"2x+y=5, x-y=1",
         {"Solve the first equation for y:", "Substitute -2 x + 5 for y in the second equation:",
          "Substitute x = 2 into y = -2 x + 5:"},
         "x = 2, y = 1"},
        {"3x+2y=12, 5x-3y=1",
         {"Multiply the first equation by 5 and the second by 3:",
          "Subtract the second equation from the first to eliminate x:"},
         "x = 2, y = 3"},
        {"(2+3*4)^2-10/5",
         {"Multiply and divide from left to right in the brackets:",
          "Add and subtract from left to right in the brackets:", "Evaluate the powers and roots:",
          "Multiply and divide from left to right:", "Add and subtract from left to right:"},
         "194"},
        {"9/12+12/9",
         {"Put each term over the common denominator 36:",
          "Combine the numerators over the common denominator:", "Cancel the common factor 3:"},
         "25/12"},
        {"2^3*2^2", {"Evaluate the powers and roots:"}, "32"},
        {"sqrt(50)+sqrt(4)",
         {"Write each root's number as a square times the rest:", "Evaluate the powers and roots:"},
         "2 + 5 sqrt(2)"},
        {"5-2x>=1",
         {"Subtract 5 from both sides:", "Divide both sides by -2 and reverse the inequality:"},
         "x <= 2"},
        {"x^2-5x+6<=0",
         {"Find where x^2 - 5 x + 6 = 0:", "Test a point in each interval the roots mark off:"},
         "2 <= x <= 3"},
        {"x^3-6x^2+11x-6=0",
         {"Factor the left hand side:", "Split into 3 equations:"},
         "x = 1 or x = 2 or x = 3"},
    };
    velmora::SolutionsRepository repository(environment());
    for (const auto& problem : cases) {
        SCOPED_TRACE(problem.problem);
        const auto solutions = run(repository.solutions(problem.problem));
        ASSERT_FALSE(solutions.empty());
        ASSERT_TRUE(solutions.front().stepsId.has_value());
        const auto steps = run(repository.steps(solutions.front().queryText, solutions.front().id,
                                                *solutions.front().stepsId));
        ASSERT_FALSE(steps.empty());
        std::vector<std::string> titles;
        for (const SolutionStep& step : steps) {
            titles.push_back(step.title);
        }
        // Only presence is checked, in whatever order and among other titles, so a method may gain
        // steps in between without failing here.
        for (const auto& title : problem.someTitles) {
            EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title;
        }
        EXPECT_EQ(steps.back().original, problem.lastStep);
        // the pod gives several answers as subpods, joined by "\n"; the last step by " or "
        std::string answers = solutions.front().original;
        // The search is for the two characters backslash and n. The replacement contains neither,
        // so each turn removes one separator and the loop ends: "x = 2\nx = 3" becomes "x = 2 or x
        // = 3".
        for (auto at = answers.find("\\n"); at != std::string::npos; at = answers.find("\\n")) {
            answers.replace(at, 2, " or ");
        }
        EXPECT_EQ(answers, problem.lastStep);
    }
}

// Steps asked for a pod whose problem has no method here get the service's own "unavailable"
// text, which the repository turns into its error, rather than an empty reply.
TEST_F(AnswerServiceTest, StepsWithoutAMethodAreUnavailable) {
    const auto& appId = configuration().key("answerAppId");
    // Asks the service directly, because through the repository the text checked below would
    // already have become an error.
    const auto reply = ask("x^2+y^2=1, x*y=3", appId, "Solution");
    const auto lines = texts(reply["queryresult"]["pods"][0]);
    ASSERT_FALSE(lines.empty());
    // The notice takes the place where the steps would be, as the pod's last subpod.
    EXPECT_EQ(lines.back(), "(step-by-step solution unavailable)");
}

// An equation or function of one variable gets a plot pod: an image subpod whose address is on
// the host the query went to and gives a PNG of the stated size; the app reads it as an image
// solution.
TEST_F(AnswerServiceTest, OneVariableProblemsGetAPlotPodWithAPngOnTheServicesHost) {
    // The origin is the base address up to "/answers", meaning scheme, host and port. It is used
    // twice: to check where the picture's address points, and to cut that address down to the path
    // the client needs.
    const auto& appId = configuration().key("answerAppId");
    const std::string origin = configuration().baseURL("answers").substr(
        0, configuration().baseURL("answers").find("/answers"));
    struct Case {
        const char* input;
        const char* podId; // empty: no plot pod
    };
    // An equation in one variable gets "RootPlot" and a bare function "Plot". Two unknowns, a
    // plain number and a derivative get neither.
    const Case cases[] = {
        {"2x+3=7", "RootPlot"},    {"x^2-4x", "Plot"}, {"2x+y=5, x-y=1", ""}, {"2+3", ""},
        {"derivative of x^3", ""},
    };
    for (const auto& problem : cases) {
        SCOPED_TRACE(problem.input);
        const auto reply = ask(problem.input, appId);
        const auto& pods = reply["queryresult"]["pods"];
        // Looks for both ids at once, so a plot under the wrong one is found and reported by the
        // id check below instead of passing as no plot.
        const auto plot = std::find_if(pods.begin(), pods.end(), [](const auto& entry) {
            return entry["id"] == "RootPlot" || entry["id"] == "Plot";
        });
        if (std::string(problem.podId).empty()) {
            EXPECT_EQ(plot, pods.end());
            continue;
        }
        ASSERT_NE(plot, pods.end());
        EXPECT_EQ((*plot)["id"], problem.podId);
        const auto& image = (*plot)["subpods"][0]["img"];
        const std::string address = image["src"];
        ASSERT_TRUE(address.starts_with(origin + "/answers/v2/plot?")) << address;

        const auto picture = client()->Get(address.substr(origin.size()));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->status, 200);
        EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
        // Decoding the bytes shows that the body really is a picture, and its size must match the
        // width and height the JSON promised.
        const auto decoded = sys::ui::ImageCodec::decode(
            std::vector<std::uint8_t>(picture->body.begin(), picture->body.end()));
        EXPECT_EQ(decoded.size(),
                  (sys::ui::Size{image["width"].get<double>(), image["height"].get<double>()}));

        // The same reply is written out and read again by the app's own parser, so the service's
        // format and the app's reading of it are tested against each other.
        const auto solutions =
            velmora::WolframReply::solutions(sys::JSONDecoder::parse(reply.dump()), problem.input);
        const auto solution =
            std::find_if(solutions.begin(), solutions.end(),
                         [&](const auto& entry) { return entry.id == problem.podId; });
        ASSERT_NE(solution, solutions.end());
        EXPECT_TRUE(solution->isImageSolution());
        EXPECT_EQ(solution->imageUrl, address);
    }
}

TEST_F(AnswerServiceTest, PlotsThatCannotBeDrawnAndOddHostsGetNoPicture) {
    // In turn: text that is no problem, an equation asked for under the function's id, a missing
    // id, a missing input, and 1/x. Only the last can be drawn, although it has a pole at 0.
    for (const std::string query :
         {"?input=hello%20world&podid=Plot", "?input=2x%2B3%3D7&podid=Plot", "?input=2x%2B3%3D7",
          "?podid=RootPlot", "?input=1%2Fx&podid=Plot"}) {
        SCOPED_TRACE(query);
        // The plot address is a sibling of the query address, so the last path part is swapped.
        const auto picture = client()->Get(
            pathOf("answers").substr(0, pathOf("answers").find("/query")) + "/plot" + query);
        ASSERT_TRUE(picture);
        if (query.find("1%2Fx") != std::string::npos) {
            EXPECT_EQ(picture->status, 200) << "a pole is cut off, the rest is drawn";
            continue;
        }
        EXPECT_EQ(picture->status, 404);
        EXPECT_EQ(nlohmann::json::parse(picture->body)["queryresult"]["error"]["code"], "404");
    }
    // The same equation gets a "RootPlot" pod in the test above. Here the Host header holds a
    // slash and an @, which no plain host name has, and the reply must leave the plot out instead
    // of building a picture address from it.
    const auto reply = client()->Get(
        pathOf("answers") + "?appid=" + configuration().key("answerAppId") + "&input=2x%2B3%3D7",
        {{"Host", "elsewhere.example/@x"}});
    ASSERT_TRUE(reply);
    const auto pods = nlohmann::json::parse(reply->body)["queryresult"]["pods"];
    EXPECT_FALSE(std::any_of(pods.begin(), pods.end(),
                             [](const auto& entry) { return entry["id"] == "RootPlot"; }));
}

TEST_F(AnswerServiceTest, EachKindOfProblemGetsItsResultPod) {
    struct Case {
        const char* input;
        const char* podId;
        std::vector<std::string> texts;
        bool hasSteps;
    };
    // The texts are compared as a whole and in order, so the spelling counts too: the roots of
    // x^2+2x-4=0 must come as "-1 + sqrt(5)" and then "-sqrt(5) - 1". `hasSteps` is true for the
    // equations, inequalities and the derivative.
    const Case cases[] = {
        {"3(x-1)=2x+5", "Solution", {"x = 8"}, true},
        {"x^2+2x-4=0", "Solution", {"x = -1 + sqrt(5)", "x = -sqrt(5) - 1"}, true},
        {"2x+y=5, x-y=1", "Solution", {"x = 2, y = 1"}, true},
        {"x^2-4>0", "Solution", {"x < -2 or 2 < x"}, true},
        {"x^2 >= 9", "Solution", {"x <= -3 or 3 <= x"}, true},
        {"simplify (x^2-1)/(x-1)", "Result", {"x + 1"}, false},
        {"factor x^2-5x+6", "Result", {"(x - 3) (x - 2)"}, false},
        {"derivative of x^3+2x", "Result", {"3 x^2 + 2"}, true},
        {"integrate x^2 dx", "IndefiniteIntegral", {"x^3/3 + constant"}, false},
        {"lim_(x->0) sin(x)/x", "Limit", {"lim_(x->0) sin(x)/x = 1"}, false},
    };
    const auto& appId = configuration().key("answerAppId");
    for (const auto& problem : cases) {
        SCOPED_TRACE(problem.input);
        const auto reply = ask(problem.input, appId);
        ASSERT_TRUE(reply.is_object());
        EXPECT_EQ(reply["queryresult"]["success"], true);
        const auto& pods = reply["queryresult"]["pods"];
        const auto pod = std::find_if(pods.begin(), pods.end(), [&](const auto& entry) {
            return entry["id"] == problem.podId;
        });
        ASSERT_NE(pod, pods.end());
        EXPECT_EQ(texts(*pod), problem.texts);
        // A pod lists "states" exactly when steps can be asked for, so a missing key is as much a
        // part of the check as a present one.
        EXPECT_EQ(pod->contains("states"), problem.hasSteps);
        if (problem.hasSteps) {
            const auto steps = ask(problem.input, appId, problem.podId);
            const auto lines = texts(steps["queryresult"]["pods"][0]);
            // A step is a title ending in a colon, a line break, then the result. Finding that
            // pair in the last subpod tells real steps from the "unavailable" notice.
            EXPECT_NE(lines.back().find(":\n"), std::string::npos) << lines.back();
        }
    }
}

TEST_F(AnswerServiceTest, BadInputGetsTheServicesOwnReplies) {
    struct Case {
        std::string input;
        std::string appId;
        int status;
        std::string errorCode; // empty: a reply without pods and without an error
    };
    const auto& appId = configuration().key("answerAppId");
    // All of these are answered with HTTP 200; the outcome is in the body. A wrong app id and an
    // empty input have error codes of their own. Ordinary words, Python-like code, unclosed
    // brackets, equations lacking a side, a power of two thousand-digit numbers and bytes that are
    // not UTF-8 must all end in the same plain reply without pods.
    const Case cases[] = {
        {"2x+3=7", "WRONG1-0000000000", 200, "1"},
        {"", appId, 200, "1000"},
        {"hello world", appId, 200, ""},
        {"x.__class__", appId, 200, ""},
        {"__import__('os').system('true')", appId, 200, ""},
        {"((((((((", appId, 200, ""},
        {"x=", appId, 200, ""},
        {"=", appId, 200, ""},
        {std::string(1000, '9') + "^" + std::string(1000, '9'), appId, 200, ""},
        {"\xff\xfe", appId, 200, ""},
    };
    for (const auto& problem : cases) {
        // Cut to 40 characters so that the 2001-character power does not flood the log.
        SCOPED_TRACE(problem.input.substr(0, 40));
        const auto reply = ask(problem.input, problem.appId);
        EXPECT_EQ(lastStatus, problem.status);
        ASSERT_TRUE(reply.is_object());
        const auto& result = reply["queryresult"];
        EXPECT_EQ(result["success"], false);
        EXPECT_FALSE(result.contains("pods"));
        // "error" has two forms: the value false when the input was merely not understood, and an
        // object with a "code" when the request itself was refused.
        if (problem.errorCode.empty()) {
            EXPECT_EQ(result["error"], false);
        } else {
            EXPECT_EQ(result["error"]["code"], problem.errorCode);
        }
    }
}

TEST_F(AnswerServiceTest, BodiesOver16MiBAndUnknownPathsGetTheServicesErrorReply) {
    // One byte over the limit, 16777217 in all. The client must still receive a complete reply
    // with the JSON error, not just a closed connection.
    const auto tooLarge =
        client()->Post(pathOf("answers"), std::string(16 * 1024 * 1024 + 1, 'x'), "text/plain");
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->status, 413);
    EXPECT_EQ(nlohmann::json::parse(tooLarge->body)["queryresult"]["error"]["code"], "413");

    const auto unknown = client()->Get("/answers/v1/unknown");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(nlohmann::json::parse(unknown->body)["queryresult"]["success"], false);

    // This query carries no app id either, yet the expected answer is about its length. Only the
    // status is checked here, not the body.
    const auto longQuery = client()->Get(pathOf("answers") + "?input=" + std::string(9000, 'x'));
    ASSERT_TRUE(longQuery);
    EXPECT_EQ(longQuery->status, 414);
}

} // namespace
} // namespace tools
