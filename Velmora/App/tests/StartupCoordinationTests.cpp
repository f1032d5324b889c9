/*
 * Checks that the coordinator holds the app's flow back until both the wrapton start and the app's
 * readiness are signalled, runs it once, and reports the start after it. One test sends the
 * signals concurrently from a thread pool, the other one at a time in a fixed order. Both pass
 * countRun as the flow and read the results from shared counters.
 */
#include "Velmora/App/TorvSetupAndAppFlowCoordinator.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <atomic>
#include <gtest/gtest.h>

namespace velmora {
namespace {

// Plays the flow: adds one to runs and notes how many starts were reported by then. Its pointers
// are taken by value, so the coroutine holds the counters itself.
sys::Task<> countRun(std::shared_ptr<std::atomic<int>> runs,
                     std::shared_ptr<std::atomic<int>> order,
                     std::shared_ptr<std::atomic<int>> startedReportedBefore) {
    ++*runs;
    *startedReportedBefore = order->load();
    co_return;
}

TEST(TorvSetupAndAppFlowCoordinator, RunsTheFlowOnceUnderConcurrentCallsThenReportsTheStart) {
    auto runs = std::make_shared<std::atomic<int>>(0);
    auto appStarted = std::make_shared<std::atomic<int>>(0);
    // Starts at -1, a value no run can store, so a flow that never ran can't pass for one that ran
    // before the report.
    auto reportedBeforeFlow = std::make_shared<std::atomic<int>>(-1);
    TorvSetupAndAppFlowCoordinator coordinator([appStarted] { ++*appStarted; });
    std::vector<sys::TaskHandle<void>> calls;
    // Forty rounds give eighty calls, half of each kind, racing on the pool.
    for (int index = 0; index < 40; ++index) {
        calls.push_back(sys::spawn(sys::globalQueue(), coordinator.setWraptonStarted()));
        calls.push_back(sys::spawn(sys::globalQueue(),
                                   coordinator.setAppReady([runs, appStarted, reportedBeforeFlow] {
                                       return countRun(runs, appStarted, reportedBeforeFlow);
                                   })));
    }
    // The counters are final only after every call has finished, so all are waited for before
    // anything is checked.
    for (const auto& call : calls) {
        call.get();
    }
    EXPECT_EQ(runs->load(), 1);
    EXPECT_EQ(appStarted->load(), 1);
    EXPECT_EQ(reportedBeforeFlow->load(), 0) << "app_started is reported after the flow";
}

TEST(TorvSetupAndAppFlowCoordinator, WaitsForBothSidesAndKeepsOnlyTheFirstCompletion) {
    // Declared before the coordinator, whose callback refers to it, so it outlives that callback.
    // The calls here are blocking and follow each other, so a plain int will do.
    int appStarted = 0;
    auto first = std::make_shared<std::atomic<int>>(0);
    auto second = std::make_shared<std::atomic<int>>(0);
    auto unused = std::make_shared<std::atomic<int>>(0);
    TorvSetupAndAppFlowCoordinator coordinator([&appStarted] { ++appStarted; });
    sys::runBlocking(sys::globalQueue(),
                     coordinator.setAppReady([=] { return countRun(first, unused, unused); }));
    sys::runBlocking(sys::globalQueue(),
                     coordinator.setAppReady([=] { return countRun(second, unused, unused); }));
    // Readiness signalled twice is still only one side: nothing has run or been reported.
    EXPECT_FALSE(coordinator.hasInvokedCompletion());
    EXPECT_EQ(appStarted, 0);
    sys::runBlocking(sys::globalQueue(), coordinator.setWraptonStarted());
    // The repeated start must change nothing, so the first flow's count and the report's both stay
    // at 1.
    sys::runBlocking(sys::globalQueue(), coordinator.setWraptonStarted());
    EXPECT_EQ(first->load(), 1);
    EXPECT_EQ(second->load(), 0);
    EXPECT_EQ(appStarted, 1);
}

} // namespace
} // namespace velmora
