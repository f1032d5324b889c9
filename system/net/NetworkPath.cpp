/*
 * Orders interfaces by preference and judges whether they reach the process's services;
 * `isLoopbackHost` tells if a service host is this machine, which decides whether a loopback
 * interface counts.
 */
#include "system/net/NetworkPath.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>

namespace sys::net {
namespace {

int preference(InterfaceType type) {
    switch (type) {
    case InterfaceType::wiredEthernet:
        return 0;
    case InterfaceType::wifi:
        return 1;
    case InterfaceType::cellular:
        return 2;
    case InterfaceType::other:
        return 3;
    case InterfaceType::loopback:
        return 4;
    }
    return 3;
}

} // namespace

// Normalises before comparing: "[::1]" loses its brackets and "LocalHost." becomes "localhost".
// What is not such a name is tried as IPv4, then as IPv6, and text that parses as neither gives
// false.
bool isLoopbackHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    std::string name(host);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.ends_with('.')) {
        name.pop_back();
    }
    if (name == "localhost" || name.ends_with(".localhost")) {
        return true;
    }
    in_addr v4{};
    if (inet_pton(AF_INET, name.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    return inet_pton(AF_INET6, name.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

NetworkPath NetworkPath::overInterfaces(std::vector<NetworkInterface> up,
                                        const std::vector<std::string>& serviceHosts) {
    std::stable_sort(up.begin(), up.end(), [](const auto& a, const auto& b) {
        return preference(a.type) < preference(b.type);
    });
    // `all_of` is true for an empty list, hence the separate check. With only the loopback up, the
    // hosts {"localhost"} give a satisfied path, while no hosts, or "localhost" beside a remote
    // host, give an unsatisfied one.
    const bool servicesHere =
        !serviceHosts.empty() && std::all_of(serviceHosts.begin(), serviceHosts.end(),
                                             [](const auto& host) { return isLoopbackHost(host); });
    const bool usable = std::any_of(up.begin(), up.end(), [servicesHere](const auto& interface) {
        return interface.type != InterfaceType::loopback || servicesHere;
    });
    return NetworkPath{usable ? PathStatus::satisfied : PathStatus::unsatisfied, std::move(up)};
}

} // namespace sys::net
