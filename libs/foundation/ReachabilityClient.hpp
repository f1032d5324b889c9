// Whether the device can reach the network now, over which kind of interface, and a stream of
// the states published from now on. A value of two operations: the live one is fed by a network
// path monitor, tests build their own or feed a fake monitor.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/net/NetworkPath.hpp"
#include "system/net/PathMonitor.hpp"
#include "system/runtime/AsyncStream.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tamblin {

struct ReachabilityClient {
    enum class Interface { other, wifi, cellular, wiredEthernet, loopback };

    // Coded as an object with exactly one key, the case's name, holding an object whose keys
    // are ignored: {"wifi": {}}.
    struct CodedInterface {
        explicit CodedInterface(Interface interface_)
            : interface(interface_) {}
        explicit CodedInterface(const sys::Decoder& decoder);
        void encode(sys::Encoder& encoder) const;

        Interface interface;
    };

    // Coded as {"isReachable": Bool, "interface": CodedInterface}; "interface" is written only
    // when present and may be missing or null on reading.
    struct State {
        bool isReachable = false;
        // The kind of the path's first available interface; absent when it lists none.
        std::optional<Interface> interface;

        State(bool isReachable_, std::optional<Interface> interface_)
            : isReachable(isReachable_)
            , interface(interface_) {}
        explicit State(const sys::Decoder& decoder);
        void encode(sys::Encoder& encoder) const;

        // Made from a path: reachable only when satisfied; the kind of its first interface.
        static State fromPath(const sys::net::NetworkPath& path);

        friend bool operator==(const State&, const State&) = default;
    };

    // The state of the network path at the moment of the call; callable from any thread.
    std::function<State()> state;
    // A new subscription to the states published from now on (the current one is not
    // replayed); callable from any thread, never waits.
    std::function<sys::AsyncStream<State>()> stream;

    // Watches this machine's interfaces.
    static ReachabilityClient live();
    // Watches `monitor`, started here on the shared serial queue "reachability_client"; every
    // path it reports is published, also one equal to the one before. The first subscriber
    // receives every state published since the value was built. The monitor lives as long as
    // the value.
    static ReachabilityClient live(std::shared_ptr<sys::net::PathMonitor> monitor);
    // Always reachable over Wi-Fi; its stream never yields and never ends.
    static ReachabilityClient alwaysReachable();
};

std::string description(ReachabilityClient::Interface interface);
std::string description(const ReachabilityClient::State& state);

} // namespace tamblin
