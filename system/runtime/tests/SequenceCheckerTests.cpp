/*
 * Checks that a SequenceChecker ties itself to the first sequence that calls check and ends the
 * process when a different one calls it later. A sequence is a plain thread or a SerialQueue,
 * whichever pool thread runs the queue's jobs. The fatal cases are death tests, run in a child
 * process, and match the message built from the name passed to check.
 */
#include "system/runtime/SequenceChecker.hpp"
#include "system/runtime/SerialQueue.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace {

class SequenceCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sys::SequenceChecker::kEnabled) {
            GTEST_SKIP() << "this build compiles sequence checks away";
        }
        // The threadsafe style runs the test program afresh for each death statement, which suits
        // tests that have started threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(SequenceCheckerTest, AnotherThreadAfterTheFirstIsFatal) {
    EXPECT_DEATH(
        {
            sys::SequenceChecker checker;
            checker.check("The store");
            std::thread([&] { checker.check("The store"); }).join();
        },
        "The store used from another thread than its own");
}

TEST_F(SequenceCheckerTest, BindsToTheFirstUserNotTheMaker) {
    sys::SequenceChecker checker; // made here, used only on the other thread
    std::thread([&] {
        checker.check("object");
        checker.check("object");
    }).join();
    EXPECT_DEATH(checker.check("The object"), "The object used from another thread");
}

TEST_F(SequenceCheckerTest, ASerialQueueIsOneSequenceWhateverThreadRunsIt) {
    sys::SerialQueue queue("test.sequence");
    sys::SequenceChecker checker;
    for (int i = 0; i < 200; ++i) { // the jobs land on several pool threads
        queue.post([&] { checker.check("object"); });
        if (i % 20 == 0) {
            // An empty sync at i = 0, 20, 40 and so on waits until the queue has drained, so the
            // next post may start on a different pool thread.
            queue.sync([] {});
        }
    }
    queue.sync([&] { checker.check("object"); });
    EXPECT_DEATH(checker.check("The queue's object"), "The queue's object used from another");
}

TEST_F(SequenceCheckerTest, DetachAndCopiesStartUnbound) {
    sys::SequenceChecker checker;
    checker.check("object");
    sys::SequenceChecker copy = checker;
    std::thread([&] { copy.check("copy"); }).join();
    // Detaching forgets this thread, so the check on the new thread binds there and this thread
    // becomes the stranger below.
    checker.detach();
    std::thread([&] { checker.check("object"); }).join();
    EXPECT_DEATH(checker.check("The detached object"), "used from another thread");
}

} // namespace
