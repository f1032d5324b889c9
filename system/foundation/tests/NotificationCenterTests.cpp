/*
 * Checks which observers a post reaches, in what order and on which thread. An observer is chosen
 * by name and by the sender's address, where an empty name or a null sender matches everything.
 * Each registration lives as long as its token, so the tests keep the tokens in variables while
 * they want delivery.
 */
#include "system/foundation/NotificationCenter.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(NotificationCenterTests, DeliversByNameAndSenderInRegistrationOrder) {
    sys::NotificationCenter center;
    int sender = 0;
    int otherSender = 0;
    std::vector<std::string> seen;
    auto anySender = center.addObserver("changed", nullptr, [&](const sys::Notification& n) {
        seen.push_back("any:" + std::any_cast<std::string>(n.userInfo.at("what")));
    });
    auto oneSender = center.addObserver("changed", &sender,
                                        [&](const sys::Notification&) { seen.push_back("one"); });
    auto everyName = center.addObserver(
        "", nullptr, [&](const sys::Notification& n) { seen.push_back("all:" + n.name); });

    center.post("changed", &sender, {{"what", std::string("a")}});
    center.post("changed", &otherSender, {{"what", std::string("b")}});
    // Has no "what" entry, on which the first observer's at() would throw; that observer is not
    // called because the name differs.
    center.post("other");

    EXPECT_EQ(seen, (std::vector<std::string>{"any:a", "one", "all:changed", "any:b", "all:changed",
                                              "all:other"}));
}

TEST(NotificationCenterTests, TokenEndsTheObservationAlsoDuringAPost) {
    sys::NotificationCenter center;
    int calls = 0;
    // Declared ahead of the first observer, whose handler captures it by reference, and filled
    // before anything is posted.
    sys::NotificationToken second;
    auto first = center.addObserver("n", nullptr, [&](const sys::Notification&) {
        ++calls;
        second.remove();
    });
    second = center.addObserver("n", nullptr, [&](const sys::Notification&) { calls += 100; });
    {
        auto scoped =
            center.addObserver("n", nullptr, [&](const sys::Notification&) { calls += 1000; });
    }

    center.post("n");
    first.remove();
    center.post("n");

    // Each observer adds its own weight, so the sum tells who ran. The first adds 1 and removes
    // the second before its turn, the scoped one is already gone, and the later post finds nobody.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(first.isActive());
}

TEST(NotificationCenterTests, ObserversRunOnThePostingThread) {
    sys::NotificationCenter center;
    std::optional<std::thread::id> ranOn;
    auto token = center.addObserver(
        "n", nullptr, [&](const sys::Notification&) { ranOn = std::this_thread::get_id(); });
    std::thread::id poster;
    std::thread thread([&] {
        poster = std::this_thread::get_id();
        center.post("n");
    });
    // Joining makes the thread's writes visible here before the two ids are compared.
    thread.join();
    EXPECT_EQ(ranOn, poster);
}

} // namespace
