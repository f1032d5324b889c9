/*
 * Runs a small scripted Python worker through AnswerWorker and checks what a request returns when
 * the script answers, hangs, exits or prints something that is not JSON. The fixture writes the
 * script to a temporary folder and gives each test its own worker with a 300 ms limit. Tests read
 * the outcome from the variant that ask returns, and use processId to tell one worker process from
 * the next. The last test puts AnswerService in front of the same worker.
 */
#include "system/testing/TemporaryFolder.hpp"
#include "tools/services/AnswerService.hpp"
#include "tools/services/AnswerWorker.hpp"
#include "tools/services/LocalServices.hpp"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

namespace tools {
namespace {

using namespace std::chrono_literals;

// A worker that echoes its request, sleeps on "slow", ends on "die" and writes no JSON on
// "garbage": the failures the service must survive.
constexpr const char* scriptedWorker = R"(import json, sys, time
for line in sys.stdin:
    request = json.loads(line)
    if request["input"] == "slow":
        time.sleep(30)
    if request["input"] == "die":
        sys.exit(3)
    if request["input"] == "garbage":
        print("not json", flush=True)
        continue
    print(json.dumps({"echo": request["input"]}), flush=True)
)";

class AnswerWorkerTest : public ::testing::Test {
protected:
    // The members are initialized before this body runs, so the worker gets the script's path
    // before the file exists. The temporary stream closes at the end of the statement, so the
    // script is complete before a test asks.
    AnswerWorkerTest() { std::ofstream(folder.path() / "worker.py") << scriptedWorker; }

    // Must stay declared before the worker, whose initializer reads its path.
    sys::testing::TemporaryFolder folder;
    // the time-outs here are real: the worker really has to run over its limit
    AnswerWorker worker{answerWorkerInterpreter, (folder.path() / "worker.py").string(), 300ms};
};

TEST_F(AnswerWorkerTest, AFailedRequestEndsItsWorkerAndTheNextOneGetsAFreshWorker) {
    struct Case {
        const char* input;
        std::size_t outcome; // index in AnswerWorker::Outcome
    };
    // Sleeping 30 s against the 300 ms limit gives index 1; exiting and printing bad output both
    // give 2.
    for (const Case& failure : {Case{"slow", 1}, Case{"die", 2}, Case{"garbage", 2}}) {
        SCOPED_TRACE(failure.input);
        ASSERT_EQ(worker.ask({{"input", "first"}}).index(), 0u);
        const pid_t before = worker.processId();
        EXPECT_EQ(worker.ask({{"input", failure.input}}).index(), failure.outcome);
        EXPECT_EQ(worker.processId(), 0);
        const auto next = worker.ask({{"input", "next"}});
        ASSERT_EQ(next.index(), 0u);
        EXPECT_EQ(std::get<0>(next)["echo"], "next");
        EXPECT_NE(worker.processId(), before);
    }
}

TEST_F(AnswerWorkerTest, AWorkerKilledBetweenRequestsIsStartedAgainAfterOneError) {
    // An answer here means a process is running: kill with a process id of 0 would signal the
    // test's own process group.
    ASSERT_EQ(worker.ask({{"input", "first"}}).index(), 0u);
    ::kill(worker.processId(), SIGKILL);
    // The request that meets the dead process is reported as lost, not retried.
    EXPECT_TRUE(std::holds_alternative<AnswerWorker::Died>(worker.ask({{"input", "lost"}})));
    EXPECT_EQ(worker.ask({{"input", "again"}}).index(), 0u);
}

TEST_F(AnswerWorkerTest, TheServiceAnswersATimeOutAndADeadWorkerWithItsOwnReplies) {
    AnswerService service("ABCDEF-1234567890", worker);
    const auto [slowStatus, slow] =
        service.answer({{"appid", "ABCDEF-1234567890"}, {"input", "slow"}});
    EXPECT_EQ(slowStatus, 200);
    EXPECT_EQ(slow["queryresult"]["timedout"], "Solve");
    EXPECT_EQ(slow["queryresult"]["success"], false);
    const auto [deadStatus, dead] =
        service.answer({{"appid", "ABCDEF-1234567890"}, {"input", "die"}});
    EXPECT_EQ(deadStatus, 500);
    EXPECT_TRUE(dead["queryresult"]["error"].is_object());
}

} // namespace
} // namespace tools
