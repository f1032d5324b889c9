/*
 * Checks who receives a sent value and when a subscription ends. Each test attaches receivers that
 * log or count their calls, sends, then compares the record, which needs no waiting because send
 * runs the receivers before it returns. The tokens are kept in variables or a set, since dropping
 * one detaches its receiver.
 */
#include "system/publishers/PassthroughSubject.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sys::publishers {
namespace {

TEST(PassthroughSubjectTests, SendsToTheReceiversAttachedNowInTheirOrder) {
    PassthroughSubject<std::string> subject;
    std::vector<std::string> received;
    subject.send("before anyone listens");
    Cancellable first =
        subject.sink([&](const std::string& value) { received.push_back("1" + value); });
    Cancellable second =
        subject.sink([&](const std::string& value) { received.push_back("2" + value); });
    subject.send("a");
    // Attached after "a" was sent, so it first sees "b", and comes last because receivers run in
    // attaching order.
    Cancellable third =
        subject.sink([&](const std::string& value) { received.push_back("3" + value); });
    subject.send(std::string("b"));
    EXPECT_EQ(received, (std::vector<std::string>{"1a", "2a", "1b", "2b", "3b"}));
}

TEST(PassthroughSubjectTests, TokensEndTheirSubscriptionOnceWhetherCancelledDroppedOrReplaced) {
    ObservableObjectPublisher signal;
    int cancelledCount = 0, droppedCount = 0, replacedCount = 0, keptCount = 0;
    Cancellable cancelled = signal.sink([&] { ++cancelledCount; });
    auto dropped = std::make_unique<Cancellable>(signal.sink([&] { ++droppedCount; }));
    Cancellable replaced = signal.sink([&] { ++replacedCount; });
    CancellableSet kept;
    signal.sink([&] { ++keptCount; }).store(kept);
    signal.send();

    cancelled.cancel();
    // The first cancel emptied the token, so this one finds nothing to call.
    cancelled.cancel();
    dropped.reset();
    // The new subscription is attached first; moving its token in then cancels the old one, so
    // replacedCount stays at 1.
    replaced = signal.sink([] {});
    signal.send();
    EXPECT_EQ(cancelledCount, 1);
    EXPECT_EQ(droppedCount, 1);
    EXPECT_EQ(replacedCount, 1);
    EXPECT_EQ(keptCount, 2) << "the set keeps its subscription";

    kept.clear();
    signal.send();
    EXPECT_EQ(keptCount, 2);
}

// Receivers run inside `send`: what they do to the subscriptions, or to the subject's owner,
// must not reach a receiver that is gone or crash the send under way.
TEST(PassthroughSubjectTests, ReceiversMayChangeTheSubscriptionsWhileTheyRun) {
    auto owner = std::make_unique<PassthroughSubject<int>>();
    std::vector<std::string> calls;
    Cancellable late;
    Cancellable victim;
    Cancellable self;
    Cancellable killer = owner->sink([&](int value) {
        calls.push_back("killer " + std::to_string(value));
        // The victim is already in the list taken by this send, so its cancelled flag is what
        // keeps it from running.
        victim.cancel();
        if (value == 1) {
            // Attached during send 1, it is absent from that list and first runs with 2.
            late = owner->sink([&](int v) { calls.push_back("late " + std::to_string(v)); });
        }
    });
    self = owner->sink([&](int value) {
        calls.push_back("self " + std::to_string(value));
        self.cancel(); // the running receiver stays alive until it returns
        calls.push_back("self still running");
    });
    victim = owner->sink([&](int value) { calls.push_back("victim " + std::to_string(value)); });
    owner->send(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"killer 1", "self 1", "self still running"}));

    calls.clear();
    // Attached last, so killer and late have run by the time the subject goes; the list held by
    // send keeps the receivers alive until it ends.
    Cancellable dropper = owner->sink([&](int) { owner.reset(); });
    owner->send(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"killer 2", "late 2"}));
    EXPECT_EQ(owner, nullptr);
    killer.cancel(); // after the subject is gone
}

TEST(PassthroughSubjectTests, AnErasedPublisherAttachesToTheSubjectAndMayOutliveIt) {
    auto subject = std::make_unique<ObservableObjectPublisher>();
    const Publisher<void> publisher = subject->eraseToAnyPublisher().eraseToAnyPublisher();
    int count = 0;
    Cancellable token = publisher.sink([&] { ++count; });
    subject->send();
    subject->send();
    EXPECT_EQ(count, 2);

    subject.reset();
    // The publisher shares the subscriber list, so attaching still works, but no subject is left
    // to send.
    Cancellable afterwards = publisher.sink([&] { ++count; });
    afterwards.cancel();
    EXPECT_EQ(count, 2);
}

} // namespace
} // namespace sys::publishers
