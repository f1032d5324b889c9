/*
 * Checks that a job which throws is reported on standard error and does not stop its executor from
 * running the next job. A table gives each case an executor name and a function that posts a
 * throwing job followed by a good one. The report is captured around both jobs and searched for
 * the name and the error text. The main loop has its own test, as its jobs run on the calling
 * thread.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/OperationQueue.hpp"
#include "system/runtime/SerialQueue.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// An operation whose own start throws before it ever finishes.
class ThrowingStart final : public sys::Operation {
public:
    void start() override { throw std::runtime_error("start broke"); }
};

// Each executor reports a job that throws under its name and runs the next job; the report
// names the executor and says what the error was.
TEST(JobFailureTest, AThrowingJobIsReportedAndTheExecutorRunsTheNextOne) {
    struct Case {
        const char* executor;
        std::function<void(std::function<void()> next)> postThrowingThen;
    };
    sys::ThreadPool pool(1, "test pool"); // one worker: the jobs run in order
    sys::SerialQueue serial("test.serial");
    sys::OperationQueue operations(pool);
    // With one slot, the second operation can start only if the one that threw has given its slot
    // back.
    operations.setMaxConcurrentOperationCount(1);
    const std::vector<Case> cases{
        {"test pool",
         [&](std::function<void()> next) {
             pool.post([] { throw std::runtime_error("job broke"); });
             pool.post(std::move(next));
         }},
        {"test.serial",
         [&](std::function<void()> next) {
             serial.post([] { throw std::runtime_error("job broke"); });
             serial.post(std::move(next));
         }},
        {"operation queue",
         [&](std::function<void()> next) {
             operations.addOperation([] { throw std::runtime_error("job broke"); });
             operations.addOperation(std::move(next));
         }},
        {"operation queue",
         [&](std::function<void()> next) {
             // Here the error leaves start() itself and not a block, so the operation never
             // announces that it finished; the queue still has to free the slot.
             operations.addOperation(std::make_shared<ThrowingStart>());
             operations.addOperation(std::move(next));
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.executor);
        std::promise<void> ran;
        testing::internal::CaptureStderr();
        test.postThrowingThen([&ran] { ran.set_value(); });
        // The good job runs after the throwing one on the same executor, so once it signals, the
        // report has been written. The limit turns a lost job into a failure instead of a hang.
        const bool nextRan = ran.get_future().wait_for(30s) == std::future_status::ready;
        // Ends the capture before the assertion below can leave the test.
        const std::string report = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(nextRan) << "the job after the throwing one never ran";
        EXPECT_NE(report.find(std::string("Job failed on ") + test.executor + ": "),
                  std::string::npos)
            << report;
        EXPECT_NE(report.find("broke"), std::string::npos) << report;
    }
    // The last job sets its promise while still inside its operation, so the queue may count it a
    // little longer.
    operations.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(operations.operationCount(), 0U);
}

TEST(JobFailureTest, AThrowingMainLoopJobIsReportedAndTheLoopGoesOn) {
    sys::TestMainLoop loop;
    bool nextRan = false;
    // An int has no what() to quote, so the report falls back on a fixed text.
    loop.post([] { throw 42; });
    loop.post([&] { nextRan = true; });
    testing::internal::CaptureStderr();
    loop.runUntilIdle();
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(nextRan);
    EXPECT_NE(report.find("Job failed on main loop: an exception that is not a std::exception"),
              std::string::npos)
        << report;
}

} // namespace
