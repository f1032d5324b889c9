#include "system/runtime/Actor.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Promise.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An actor as docs/architecture.md describes it: state on its own executor, changed only
// between suspension points.
class Account : public sys::Actor {
public:
    Account()
        : Actor("test.account") {}

    sys::Task<> deposit(int amount) {
        co_await isolated();
        balance_ += amount; // no suspension between the read and the write: atomic
    }

    sys::Task<int> balance() {
        co_await isolated();
        co_return balance_;
    }

    // Checks, waits for an outside approval (a suspension point where other calls run), then
    // checks again before changing the state.
    sys::Task<bool> withdrawAfterApproval(int amount, sys::Promise<> approval) {
        co_await isolated();
        if (balance_ < amount) {
            co_return false;
        }
        log_.push_back("checked " + std::to_string(amount));
        co_await approval;
        if (balance_ < amount) { // the state may have changed while suspended
            log_.push_back("refused " + std::to_string(amount));
            co_return false;
        }
        balance_ -= amount;
        log_.push_back("withdrew " + std::to_string(amount));
        co_return true;
    }

    sys::Task<std::vector<std::string>> log() {
        co_await isolated();
        co_return log_;
    }

private:
    int balance_ = 0;
    std::vector<std::string> log_;
};

TEST(ActorTest, CallsFromManyThreadsAreSerialisedOnTheActorsExecutor) {
    Account account;
    std::vector<sys::TaskHandle<void>> calls;
    for (int i = 0; i < 1000; ++i) {
        calls.push_back(sys::spawn(sys::globalQueue(), account.deposit(1)));
    }
    for (auto& call : calls) {
        call.get();
    }
    EXPECT_EQ(sys::runBlocking(sys::globalQueue(), account.balance()), 1000);
}

TEST(ActorTest, OtherCallsRunAtSuspensionPointsSoStateIsReadAgainAfterThem) {
    sys::TestMainLoop loop;
    Account account;
    sys::runBlocking(sys::globalQueue(), account.deposit(100));
    sys::Promise<> firstApproval;
    sys::Promise<> secondApproval;
    auto first = sys::spawn(loop, account.withdrawAfterApproval(80, firstApproval));
    auto second = sys::spawn(loop, account.withdrawAfterApproval(60, secondApproval));
    // Both calls pass their first check: each is suspended at its approval.
    auto bothChecked = [&] {
        return sys::runBlocking(sys::globalQueue(), account.log()).size() == 2;
    };
    loop.runUntil(bothChecked);
    firstApproval.resolve();
    loop.runUntil([&] { return first.isDone(); });
    secondApproval.resolve();
    loop.runUntil([&] { return second.isDone(); });
    EXPECT_TRUE(first.get());
    EXPECT_FALSE(second.get());
    EXPECT_EQ(sys::runBlocking(sys::globalQueue(), account.balance()), 20);
    EXPECT_EQ(sys::runBlocking(sys::globalQueue(), account.log()),
              (std::vector<std::string>{"checked 80", "checked 60", "withdrew 80", "refused 60"}));
}

} // namespace
