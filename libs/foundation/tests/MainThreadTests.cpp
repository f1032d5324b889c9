/*
 * Covers running closures on the main thread and the haptic feedback calls. On the main thread a
 * closure runs directly; from another thread it goes through the loop while the caller blocks, and
 * its result or exception travels back. The feedback test compares calls with the platform's
 * record of what was played.
 */
#include "libs/foundation/HapticFeedback.hpp"
#include "libs/foundation/MainThread.hpp"
#include "system/ui/FeedbackGenerator.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace tamblin {
namespace {

TEST(MainThread, OnTheMainThreadTheClosureRunsAtOnceWithoutTheQueue) {
    sys::TestMainLoop loop;
    bool ran = false;
    runOnMainThread([&] { ran = true; });
    // The loop has not been run at this point, so the closure can only have run inside the call
    // itself.
    EXPECT_TRUE(ran);
    EXPECT_EQ(performOnMainThread([] { return std::string("here"); }), "here");
    EXPECT_EQ(loop.pending(), 0u);
}

TEST(MainThread, FromAnotherThreadTheCallerWaitsUntilTheMainThreadHasRunIt) {
    sys::TestMainLoop loop;
    std::atomic<bool> ranOnMain{false};
    std::atomic<int> answer{0};
    std::atomic<bool> failurePassedOn{false};
    // The three calls run one after another and each waits for the main thread, so failurePassedOn
    // turning true means the first two are finished as well.
    std::thread caller([&] {
        runOnMainThread([&] { ranOnMain = sys::isMainThread(); });
        answer = performOnMainThread([] { return 42; });
        try {
            runOnMainThread([] { throw std::runtime_error("on main"); });
        } catch (const std::runtime_error&) {
            failurePassedOn = true;
        }
    });
    // Must come before the join: the caller is blocked until this thread runs the loop, so joining
    // first would leave both waiting.
    loop.runUntil([&] { return failurePassedOn.load(); });
    caller.join();
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(answer, 42);
}

TEST(HapticFeedback, EachKindPlaysThePlatformFeedbackOfTheSameName) {
    using sys::ui::ImpactFeedbackStyle;
    using sys::ui::NotificationFeedbackType;
    using sys::ui::PlayedFeedback;
    // The record lives outside the test, so feedback played earlier would otherwise show up in the
    // comparison below.
    sys::ui::clearPlayedFeedback();
    HapticFeedback::impact(HapticFeedback::ImpactType::heavy);
    HapticFeedback::selection();
    HapticFeedback::notification(HapticFeedback::NotificationType::error);
    HapticFeedback::notification(HapticFeedback::NotificationType::success);
    HapticFeedback::notification(HapticFeedback::NotificationType::warning);
    EXPECT_EQ(sys::ui::playedFeedback(),
              (std::vector<PlayedFeedback>{
                  {PlayedFeedback::Kind::impact, ImpactFeedbackStyle::heavy},
                  {PlayedFeedback::Kind::selection},
                  {PlayedFeedback::Kind::notification, {}, NotificationFeedbackType::error},
                  {PlayedFeedback::Kind::notification, {}, NotificationFeedbackType::success},
                  {PlayedFeedback::Kind::notification, {}, NotificationFeedbackType::warning},
              }));
    EXPECT_EQ(static_cast<int>(NotificationFeedbackType::error), 2);
}

} // namespace
} // namespace tamblin
