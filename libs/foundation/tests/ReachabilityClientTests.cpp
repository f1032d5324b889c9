/*
 * Follows a network path from the monitor to subscribers: a path becomes a State, the client keeps
 * it as its current state and publishes it on its streams. The first tests pin the conversion and
 * the JSON form of State, including what decoding refuses. The later ones run the live client over
 * a fake monitor and over the machine's real interfaces, then the fixed client that is always
 * reachable. Stream consumers are tasks on a TestMainLoop, so elements arrive only while the loop
 * runs.
 */
#include "libs/foundation/ReachabilityClient.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/net/FakePathMonitor.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/CollectedStream.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tamblin {
namespace {

using Interface = ReachabilityClient::Interface;
using State = ReachabilityClient::State;
using sys::net::InterfaceType;
using sys::net::NetworkPath;
using sys::net::PathStatus;

TEST(ReachabilityClient, StateOfAPathTakesTheStatusAndTheFirstInterface) {
    struct Case {
        NetworkPath path;
        State expected;
    };
    // Order decides, not the kind of interface: swapping en0 and pdp0 turns wifi into cellular.
    // Only satisfied counts as reachable, yet requiresConnection and unsatisfied still report
    // their interface.
    const std::vector<Case> cases{
        {{PathStatus::satisfied, {{"en0", InterfaceType::wifi}, {"pdp0", InterfaceType::cellular}}},
         State(true, Interface::wifi)},
        {{PathStatus::satisfied, {{"pdp0", InterfaceType::cellular}, {"en0", InterfaceType::wifi}}},
         State(true, Interface::cellular)},
        {{PathStatus::satisfied, {}}, State(true, std::nullopt)},
        {{PathStatus::requiresConnection, {{"eth0", InterfaceType::wiredEthernet}}},
         State(false, Interface::wiredEthernet)},
        {{PathStatus::unsatisfied, {{"lo", InterfaceType::loopback}}},
         State(false, Interface::loopback)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(State::fromPath(c.path), c.expected) << description(c.expected);
    }
}

TEST(ReachabilityClient, StateCodesTheInterfaceAsAnObjectUnderItsCaseName) {
    const sys::JSONEncoder encoder;
    const sys::JSONDecoder decoder;
    // A missing interface leaves its key out instead of writing null.
    EXPECT_EQ(encoder.encodeToString(State(false, std::nullopt)), R"({"isReachable":false})");
    EXPECT_EQ(encoder.encodeToString(State(true, Interface::wifi)),
              R"({"interface":{"wifi":{}},"isReachable":true})");
    // An explicit null is accepted on input and means no interface, though the encoder doesn't
    // write it.
    EXPECT_EQ(decoder.decode<State>(R"({"isReachable":true,"interface":null})"),
              State(true, std::nullopt));
    // Neither the contents of the case object nor the unknown key "y" matter; only known case
    // names are counted.
    EXPECT_EQ(decoder.decode<State>(R"({"isReachable":true,"interface":{"wifi":{"x":1},"y":2}})"),
              State(true, Interface::wifi));
    for (const Interface interface : {Interface::other, Interface::wiredEthernet}) {
        const State state(true, interface);
        EXPECT_EQ(decoder.decode<State>(encoder.encodeToString(state)), state);
    }
}

TEST(ReachabilityClient, DecodingRefusesInterfacesWithoutExactlyOneCaseKey) {
    const sys::JSONDecoder decoder;
    // No key, two known keys, and one unknown key. The last counts as zero known keys, which is
    // why it gives the same error as the empty object.
    for (const char* interface : {"{}", R"({"wifi":{},"cellular":{}})", R"({"bluetooth":{}})"}) {
        try {
            decoder.decode<ReachabilityClient::CodedInterface>(interface);
            ADD_FAILURE() << interface;
        } catch (const sys::DecodingError& error) {
            EXPECT_EQ(error.kind(), sys::DecodingError::Kind::typeMismatch) << interface;
            EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.");
        }
    }
    try {
        decoder.decode<State>(R"({"interface":{"wifi":{}}})");
        ADD_FAILURE() << "isReachable is required";
    } catch (const sys::DecodingError& error) {
        EXPECT_EQ(error.kind(), sys::DecodingError::Kind::keyNotFound);
    }
}

using Collected = sys::testing::CollectedStream<State>;
using sys::testing::collectInto;

TEST(ReachabilityClient, LiveValuePublishesEveryReportedPathToItsSubscribers) {
    sys::TestMainLoop loop;
    auto monitor = std::make_shared<sys::net::FakePathMonitor>();
    const ReachabilityClient client = ReachabilityClient::live(monitor);
    EXPECT_TRUE(monitor->isStarted());
    // Holds before the loop has run once, so the state doesn't depend on any subscriber.
    EXPECT_EQ(client.state(), State(true, Interface::wifi));

    Collected first, second;
    auto firstTask = sys::spawn(loop, collectInto(client.stream(), first));
    // Waiting here makes sure the starting path is delivered before the second subscriber joins.
    // That path is not replayed to it, so after two reports the first has 3 elements and the
    // second 2.
    loop.runUntil([&] { return first.elements.size() == 1; }); // the path reported at start
    auto secondTask = sys::spawn(loop, collectInto(client.stream(), second));

    const NetworkPath offline{PathStatus::unsatisfied, {}};
    monitor->report(offline);
    monitor->report(offline); // equal states are published too
    loop.runUntil([&] { return first.elements.size() == 3 && second.elements.size() == 2; });
    EXPECT_EQ(client.state(), State(false, std::nullopt));
    EXPECT_EQ(first.elements,
              (std::vector<State>{State(true, Interface::wifi), State(false, std::nullopt),
                                  State(false, std::nullopt)}));
    EXPECT_EQ(second.elements,
              (std::vector<State>{State(false, std::nullopt), State(false, std::nullopt)}));
    firstTask.cancel();
    secondTask.cancel();
    // Cancelled tasks need the loop to run before they end. They write into first and second, so
    // they are finished off while those locals still exist.
    loop.runUntil([&] { return firstTask.isDone() && secondTask.isDone(); });
}

TEST(ReachabilityClient, LiveValueOverThisMachinesInterfacesPublishesItsFirstPath) {
    sys::TestMainLoop loop;
    const ReachabilityClient client = ReachabilityClient::live();
    Collected received;
    auto consumer = sys::spawn(loop, collectInto(client.stream(), received));
    loop.runUntil([&] { return !received.elements.empty(); });
    // The interfaces vary from machine to machine, so the test can only demand that the stream and
    // the current state agree.
    EXPECT_EQ(received.elements.front().isReachable, client.state().isReachable);
    consumer.cancel();
    loop.runUntil([&] { return consumer.isDone(); });
}

TEST(ReachabilityClient, AlwaysReachableStaysOnWifiAndItsStreamNeverYields) {
    sys::TestMainLoop loop;
    const ReachabilityClient client = ReachabilityClient::alwaysReachable();
    EXPECT_EQ(client.state(), State(true, Interface::wifi));
    Collected received;
    auto consumer = sys::spawn(loop, collectInto(client.stream(), received));
    // There is no element to wait for, so the loop runs until nothing is left to do.
    loop.runUntilIdle();
    // The stream stays open instead of ending empty; a consumer leaves it only by being cancelled.
    EXPECT_FALSE(consumer.isDone());
    consumer.cancel();
    loop.runUntilIdle();
    EXPECT_TRUE(received.elements.empty());
}

} // namespace
} // namespace tamblin
