/*
 * Turns the paths a network monitor reports into reachability states and hands them out in two
 * ways. Asking for the state converts the monitor's current path at that moment, while each path
 * the monitor reports is converted on a shared serial queue and pushed through one upstream stream
 * into a multicast that subscribers join. Both ways use the same conversion, so they judge a path
 * alike. States and interfaces can also be coded and described, using one table of names.
 */
#include "libs/foundation/ReachabilityClient.hpp"

#include "libs/foundation/AsyncStreamHelpers.hpp"
#include "libs/foundation/AsyncStreamMulticast.hpp"
#include "libs/foundation/Logger.hpp"
#include "system/net/LivePathMonitor.hpp"
#include "system/runtime/SerialQueue.hpp"

#include <array>
#include <map>
#include <utility>

namespace tamblin {
namespace {

using Interface = ReachabilityClient::Interface;
using State = ReachabilityClient::State;

// These names are both the coded keys and the text in descriptions, so changing one breaks the
// reading of data already written. A case without an entry would be described, and so encoded, as
// "other".
constexpr std::array<std::pair<Interface, const char*>, 5> interfaceNames{{
    {Interface::other, "other"},
    {Interface::wifi, "wifi"},
    {Interface::cellular, "cellular"},
    {Interface::wiredEthernet, "wiredEthernet"},
    {Interface::loopback, "loopback"},
}};

const Logger& logger() {
    static const Logger noop = Logger::noop("ReachabilityClient", LogLevel::error);
    return noop;
}

// One queue, made on first use, serves every live client, so their path callbacks run one at a
// time.
sys::SerialQueue& reachabilityQueue() {
    static sys::SerialQueue queue("reachability_client");
    return queue;
}

bool isUsable(sys::net::PathStatus status) {
    switch (status) {
    case sys::net::PathStatus::satisfied:
        return true;
    case sys::net::PathStatus::unsatisfied:
    case sys::net::PathStatus::requiresConnection:
        return false;
    }
    // Reached only by a value outside the cases listed above, which then counts as not reachable.
    logger().error("Unknown status: " + std::to_string(static_cast<int>(status)));
    return false;
}

Interface interfaceOf(sys::net::InterfaceType type) {
    switch (type) {
    case sys::net::InterfaceType::other:
        return Interface::other;
    case sys::net::InterfaceType::wifi:
        return Interface::wifi;
    case sys::net::InterfaceType::cellular:
        return Interface::cellular;
    case sys::net::InterfaceType::wiredEthernet:
        return Interface::wiredEthernet;
    case sys::net::InterfaceType::loopback:
        return Interface::loopback;
    }
    logger().error("Unknown interface: " + std::to_string(static_cast<int>(type)));
    return Interface::other;
}

} // namespace

std::string description(Interface interface) {
    for (const auto& [candidate, name] : interfaceNames) {
        if (candidate == interface) {
            return name;
        }
    }
    return "other";
}

std::string description(const State& state) {
    return std::string("State(isReachable: ") + (state.isReachable ? "true" : "false") +
           ", interface: " + (state.interface ? description(*state.interface) : "nil") + ")";
}

ReachabilityClient::CodedInterface::CodedInterface(const sys::Decoder& decoder) {
    decoder.requireKeyedContainer();
    std::optional<Interface> found;
    int caseKeys = 0;
    decoder.forEachMember([&](const std::string& key, const sys::Decoder& value) {
        for (const auto& [candidate, name] : interfaceNames) {
            if (key == name) {
                ++caseKeys;
                value.requireKeyedContainer();
                found = candidate;
            }
        }
    });
    // Only keys found in the name table are counted: {"wifi": {}, "x": {}} gives 1 and is
    // accepted, while {} gives 0 and {"wifi": {}, "cellular": {}} gives 2, and both throw. Past
    // this check found holds a value, which the dereference below needs.
    if (caseKeys != 1) {
        throw decoder.typeMismatch("Interface", "Invalid number of keys found, expected one.");
    }
    interface = *found;
}

void ReachabilityClient::CodedInterface::encode(sys::Encoder& encoder) const {
    encoder.encode(description(interface), std::map<std::string, int>{});
}

ReachabilityClient::State::State(const sys::Decoder& decoder)
    : isReachable(decoder.decode<bool>("isReachable")) {
    if (auto coded = decoder.decodeIfPresent<CodedInterface>("interface")) {
        interface = coded->interface;
    }
}

void ReachabilityClient::State::encode(sys::Encoder& encoder) const {
    encoder.encode("isReachable", isReachable);
    if (interface) {
        encoder.encode("interface", CodedInterface(*interface));
    }
}

State ReachabilityClient::State::fromPath(const sys::net::NetworkPath& path) {
    std::optional<Interface> first;
    // The status plays no part here, so an unsatisfied path that lists wifi first gives
    // isReachable false with interface wifi.
    if (!path.availableInterfaces.empty()) {
        first = interfaceOf(path.availableInterfaces.front().type);
    }
    return State(isUsable(path.status), first);
}

ReachabilityClient ReachabilityClient::live() {
    return live(std::make_shared<sys::net::LivePathMonitor>());
}

ReachabilityClient ReachabilityClient::live(std::shared_ptr<sys::net::PathMonitor> monitor) {
    auto [upstream, continuation] = makeStreamAndContinuation<State>();
    auto multicast = AsyncStreamMulticast<sys::AsyncStream<State>>::make(std::move(upstream));
    // The stream and the multicast are made before the monitor starts, so the first path reported
    // already has somewhere to go.
    monitor->start(reachabilityQueue(),
                   [continuation = continuation](const sys::net::NetworkPath& path) {
                       const State state = State::fromPath(path);
                       logger().debug("state: " + description(state));
                       continuation.yield(state);
                   });
    // The shared pointer in the state closure keeps the monitor alive with the client; the stream
    // closure holds only the multicast.
    return ReachabilityClient{
        [monitor] { return State::fromPath(monitor->currentPath()); },
        [multicast] { return multicast->subscribe(); },
    };
}

ReachabilityClient ReachabilityClient::alwaysReachable() {
    return ReachabilityClient{
        [] { return State(true, Interface::wifi); },
        [] { return sys::AsyncStream<State>::make().first; },
    };
}

} // namespace tamblin
