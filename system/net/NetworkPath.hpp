// Stands for the platform's network path: whether the network is usable, and over what.
#pragma once

#include <string>
#include <string_view>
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
    /// cellular, other, loopback (keeping the given order within one kind). The path is
    /// satisfied when a route leads to the hosts the process's services are on: over any
    /// interface but the loopback, and over the loopback too when every one of `serviceHosts` is
    /// on this machine (see `isLoopbackHost`; none given: the services are elsewhere). A
    /// machine with only its loopback up thus reaches services run on it, and nothing else.
    static NetworkPath overInterfaces(std::vector<NetworkInterface> up,
                                      const std::vector<std::string>& serviceHosts = {});

    friend bool operator==(const NetworkPath&, const NetworkPath&) = default;
};

/// Whether `host` (a URL's host) names this machine: "localhost" or a name under it, an IPv4
/// address in 127.0.0.0/8, or the IPv6 loopback "::1" (with or without its brackets).
bool isLoopbackHost(std::string_view host);

} // namespace sys::net
