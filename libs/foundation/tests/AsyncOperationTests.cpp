/*
 * Follows two kinds of asynchronous operation from start to finish, including cancellation before
 * and during the run and the order in which key changes are announced. An operation that has begun
 * its work stays executing after start() returns, until setState or the completion handed to the
 * block ends it. Recorder writes the announcements down as text for comparison.
 */
#include "libs/foundation/AsyncBlockOperation.hpp"
#include "libs/foundation/TamblinAsyncOperation.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tamblin {
namespace {

struct Recorder {
    std::vector<std::string> announcements;
    void observe(sys::Operation& operation) {
        // The observer keeps a pointer to this recorder, so the recorder must outlive the
        // operation's last change.
        operation.addObserver([this](std::string_view key, sys::KeyChange change) {
            announcements.push_back(std::string(change == sys::KeyChange::will ? "will " : "did ") +
                                    std::string(key));
        });
    }
};

class CountingOperation : public TamblinAsyncOperation {
public:
    int mainCalls = 0;
    // Returns without finishing, so the operation stays executing until a test sets the state.
    void main() override { ++mainCalls; }
};

TEST(TamblinAsyncOperation, StateTextsAndAnnouncementsOfEveryChange) {
    EXPECT_EQ(TamblinAsyncOperation::stateFromRawValue("isExecuting"),
              TamblinAsyncOperation::State::executing);
    EXPECT_EQ(TamblinAsyncOperation::stateFromRawValue("executing"), std::nullopt);

    auto operation = std::make_shared<CountingOperation>();
    Recorder recorder;
    recorder.observe(*operation);
    operation->start();
    EXPECT_EQ(operation->mainCalls, 1);
    EXPECT_TRUE(operation->isExecuting());
    operation->setState(TamblinAsyncOperation::State::finished);
    EXPECT_TRUE(operation->isFinished());
    EXPECT_FALSE(operation->isExecuting());
    // A change announces the key of the state left and of the state entered, both wills before
    // both dids.
    EXPECT_EQ(recorder.announcements,
              (std::vector<std::string>{"will isReady", "will isExecuting", "did isReady",
                                        "did isExecuting", "will isExecuting", "will isFinished",
                                        "did isExecuting", "did isFinished"}));
}

TEST(TamblinAsyncOperation, CancelledBeforeStartFinishesWithoutMain) {
    auto operation = std::make_shared<CountingOperation>();
    operation->cancel();
    operation->start();
    EXPECT_EQ(operation->mainCalls, 0);
    EXPECT_TRUE(operation->isFinished());
}

TEST(AsyncBlockOperation, CompletionEndsExecutingThenFinishedAndCancelledSkipsTheBlock) {
    // Holding the completion lets the test choose the moment the work ends.
    AsyncBlockOperation::Completion kept;
    auto operation = std::make_shared<AsyncBlockOperation>(
        [&kept](AsyncBlockOperation::Completion done) { kept = std::move(done); });
    Recorder recorder;
    recorder.observe(*operation);
    operation->start();
    EXPECT_TRUE(operation->isExecuting());
    operation->cancel(); // changes nothing until the block calls back
    EXPECT_TRUE(operation->isExecuting());
    kept();
    EXPECT_FALSE(operation->isExecuting());
    EXPECT_TRUE(operation->isFinished());
    // Here isExecuting closes before isFinished opens, unlike the nested pairs of
    // TamblinAsyncOperation.
    EXPECT_EQ(recorder.announcements,
              (std::vector<std::string>{"will isExecuting", "did isExecuting", "will isCancelled",
                                        "did isCancelled", "will isExecuting", "did isExecuting",
                                        "will isFinished", "did isFinished"}));

    bool blockRan = false;
    auto cancelled = std::make_shared<AsyncBlockOperation>(
        [&blockRan](AsyncBlockOperation::Completion) { blockRan = true; });
    cancelled->cancel();
    // A cancelled operation still reaches finished through start(), without running its block.
    cancelled->start();
    EXPECT_FALSE(blockRan);
    EXPECT_TRUE(cancelled->isFinished());
    EXPECT_FALSE(cancelled->isExecuting());
}

TEST(AsyncBlockOperation, RunsOnAnOperationQueueUntilItsBlockCallsBack) {
    sys::OperationQueue queue;
    // The block may return before the pool runs its completion; the wait below lasts until the
    // completion has finished the operation.
    auto operation = std::make_shared<AsyncBlockOperation>(
        [](AsyncBlockOperation::Completion done) { sys::globalQueue().post(std::move(done)); });
    queue.addOperation(operation);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(operation->isFinished());
}

TEST(AsyncOperationDeathTest, ContractViolationsStopTheProgram) {
    // This style runs the test again from the top in a child process, so `running` is started
    // there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto running = std::make_shared<AsyncBlockOperation>([](AsyncBlockOperation::Completion) {});
    running->start();
    // The block drops its completion, so this operation never leaves executing.
    EXPECT_DEATH(running->start(), "Operation is already executing");
    // Starting the base class itself stops the program, while CountingOperation, which overrides
    // main(), runs.
    EXPECT_DEATH(std::make_shared<TamblinAsyncOperation>()->start(), "Implement this method");
}

} // namespace
} // namespace tamblin
