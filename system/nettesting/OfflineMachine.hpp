// Test support: a machine that is offline as a URL session sees it, without taking any network
// down: its sessions list only the loopback as up, and a host name is looked up and not found.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/net/UrlSessionConfiguration.hpp"
#include "system/testing/ScopedEnvironmentVariable.hpp"

#include <string>

namespace sys::net::testing {

/// For its life, names are looked up rather than handed to the test programs' proxy. The host of
/// `unknownHost` has a label longer than the 63 bytes a name may hold, so the resolver refuses it
/// without asking any server.
class OfflineMachine {
public:
    /// A session configuration that lists only the loopback as up.
    static UrlSessionConfiguration configuration() {
        UrlSessionConfiguration offline;
        offline.interfacesUp = onlyTheLoopback;
        return offline;
    }
    static std::vector<NetworkInterface> onlyTheLoopback() {
        return {NetworkInterface{"lo", InterfaceType::loopback}};
    }
    /// "http://qqq…q.invalid" and `path`.
    static sys::URL unknownHost(const std::string& path) {
        return *sys::URL::fromString("http://" + std::string(64, 'q') + ".invalid" + path);
    }

private:
    sys::testing::ScopedEnvironmentVariable httpProxy_{"http_proxy", nullptr};
    sys::testing::ScopedEnvironmentVariable allProxy_{"ALL_PROXY", nullptr};
    sys::testing::ScopedEnvironmentVariable anyProxy_{"all_proxy", nullptr};
};

} // namespace sys::net::testing
