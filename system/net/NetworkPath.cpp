#include "system/net/NetworkPath.hpp"

#include <algorithm>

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

NetworkPath NetworkPath::overInterfaces(std::vector<NetworkInterface> up) {
    std::stable_sort(up.begin(), up.end(), [](const auto& a, const auto& b) {
        return preference(a.type) < preference(b.type);
    });
    const bool usable = std::any_of(up.begin(), up.end(), [](const auto& interface) {
        return interface.type != InterfaceType::loopback;
    });
    return NetworkPath{usable ? PathStatus::satisfied : PathStatus::unsatisfied, std::move(up)};
}

} // namespace sys::net
