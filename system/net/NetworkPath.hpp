// Stands for the platform's network path: whether the network is usable, and over what.
#pragma once

#include <string>
#include <vector>

namespace sys::net {

enum class PathStatus {
    satisfied,          ///< the path can carry traffic
    unsatisfied,        ///< no usable interface
    requiresConnection, ///< usable once a connection is brought up (never seen on Linux)
};

enum class InterfaceType { other, wifi, cellular, wiredEthernet, loopback };

struct NetworkInterface {
    std::string name; ///< the system's name, e.g. "eth0"
    InterfaceType type = InterfaceType::other;

    friend bool operator==(const NetworkInterface&, const NetworkInterface&) = default;
};

struct NetworkPath {
    PathStatus status = PathStatus::unsatisfied;
    /// The usable interfaces in order of preference.
    std::vector<NetworkInterface> availableInterfaces;

    /// The path over the interfaces that are up: they are ordered wired Ethernet, Wi-Fi,
    /// cellular, other, loopback (keeping the given order within one kind), and the path is
    /// satisfied when one of them is not the loopback.
    static NetworkPath overInterfaces(std::vector<NetworkInterface> up);

    friend bool operator==(const NetworkPath&, const NetworkPath&) = default;
};

} // namespace sys::net
