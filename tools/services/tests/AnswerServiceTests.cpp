#include "Velmora/Solving/SolutionsRepository.hpp"
#include "system/foundation/PercentEncoding.hpp"
#include "system/runtime/MainLoop.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <gtest/gtest.h>

namespace tools {
namespace {

using velmora::Solution;
using velmora::SolutionStep;

class AnswerServiceTest : public testing::ServicesFixture {
protected:
    velmora::SolutionsRepository::Environment environment() {
        velmora::SolutionsRepository::Environment environment;
        environment.appId = configuration().key("answerAppId");
        environment.endpoint = *sys::URL::fromString(configuration().baseURL("answers"));
        environment.sendStatistics = [](const std::string&) {};
        environment.translateSolutions = [](std::vector<Solution> solutions) {
            return sys::rx::Single<std::vector<Solution>>::just(std::move(solutions));
        };
        environment.caches = std::make_shared<velmora::SolutionsCache>();
        environment.mainQueue = &loop;
        return environment;
    }

    template <class T>
    T run(const sys::rx::Single<T>& single) {
        std::optional<sys::rx::SingleEvent<T>> event;
        single.subscribeEvents([&](sys::rx::SingleEvent<T> ended) { event = std::move(ended); });
        loop.runUntil([&] { return event.has_value(); });
        if (event->index() == 1) {
            try {
                std::rethrow_exception(std::get<1>(*event));
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
            }
            return {};
        }
        return std::get<0>(*event);
    }

    /// The reply of the service to `input` (and the steps of `podId`, when given).
    nlohmann::json ask(const std::string& input, const std::string& appId,
                       const std::string& podId = {}) {
        const auto encode = [](const std::string& value) {
            return sys::addingPercentEncoding(value,
                                              sys::URLCharacterSet::urlQueryItemStrictAllowed);
        };
        std::string target = pathOf("answers") + "?appid=" + encode(appId) +
                             "&input=" + encode(input) + "&format=plaintext&output=JSON";
        if (!podId.empty()) {
            target += "&includepodid=" + podId + "&podstate=" + podId + "__Step-by-step%20solution";
        }
        const auto reply = client()->Get(target);
        if (!reply) {
            ADD_FAILURE() << "no reply to " << input;
            return nullptr;
        }
        lastStatus = reply->status;
        return nlohmann::json::parse(reply->body, nullptr, false);
    }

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
    const Case cases[] = {
        {"2x+3=7",
         {"x = 2"},
         {"Solve for x:", "Subtract 3 from both sides:", "Divide both sides by 2:", ""},
         "x = 2"},
        {"x^2-5x+6=0",
         {"x = 2\\nx = 3"},
         {"Solve for x:", "Factor the left hand side:", "Split into two equations:",
          "Solve each equation for x:", ""},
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
        ASSERT_TRUE(first.stepsId.has_value());

        const auto steps = run(repository.steps(first.queryText, first.id, *first.stepsId));
        std::vector<std::string> titles;
        for (const SolutionStep& step : steps) {
            titles.push_back(step.title);
            EXPECT_FALSE(step.text.empty()) << step.original;
        }
        EXPECT_EQ(titles, problem.stepTitles);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back().original, problem.lastStep);
    }
}

TEST_F(AnswerServiceTest, EachKindOfProblemGetsItsResultPod) {
    struct Case {
        const char* input;
        const char* podId;
        std::vector<std::string> texts;
        bool hasSteps;
    };
    const Case cases[] = {
        {"3(x-1)=2x+5", "Solution", {"x = 8"}, true},
        {"x^2+2x-4=0", "Solution", {"x = -1 + sqrt(5)", "x = -sqrt(5) - 1"}, true},
        {"2x+y=5, x-y=1", "Solution", {"x = 2, y = 1"}, false},
        {"x^2-4>0", "Solution", {"x < -2 or 2 < x"}, false},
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
        EXPECT_EQ(pod->contains("states"), problem.hasSteps);
        if (problem.hasSteps) {
            const auto steps = ask(problem.input, appId, problem.podId);
            const auto lines = texts(steps["queryresult"]["pods"][0]);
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
        SCOPED_TRACE(problem.input.substr(0, 40));
        const auto reply = ask(problem.input, problem.appId);
        EXPECT_EQ(lastStatus, problem.status);
        ASSERT_TRUE(reply.is_object());
        const auto& result = reply["queryresult"];
        EXPECT_EQ(result["success"], false);
        EXPECT_FALSE(result.contains("pods"));
        if (problem.errorCode.empty()) {
            EXPECT_EQ(result["error"], false);
        } else {
            EXPECT_EQ(result["error"]["code"], problem.errorCode);
        }
    }
}

TEST_F(AnswerServiceTest, BodiesOver16MiBAndUnknownPathsGetTheServicesErrorReply) {
    const auto tooLarge =
        client()->Post(pathOf("answers"), std::string(16 * 1024 * 1024 + 1, 'x'), "text/plain");
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->status, 413);
    EXPECT_EQ(nlohmann::json::parse(tooLarge->body)["queryresult"]["error"]["code"], "413");

    const auto unknown = client()->Get("/answers/v1/unknown");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(nlohmann::json::parse(unknown->body)["queryresult"]["success"], false);

    const auto longQuery = client()->Get(pathOf("answers") + "?input=" + std::string(9000, 'x'));
    ASSERT_TRUE(longQuery);
    EXPECT_EQ(longQuery->status, 414);
}

} // namespace
} // namespace tools
