/*
 * Checks how a list of interfaces becomes a network path, which host names count as this machine,
 * and how a fake and a live monitor deliver paths. Both monitors post to a test loop, so the
 * callbacks run only while the test runs that loop. The live test reads the real interfaces of the
 * machine and therefore needs a loopback that is up.
 */
#include "system/net/FakePathMonitor.hpp"
#include "system/net/LivePathMonitor.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

using sys::net::InterfaceType;
using sys::net::NetworkInterface;
using sys::net::NetworkPath;
using sys::net::PathStatus;

// Holds the input of one row, `up` and `serviceHosts`, beside the expected status and order of
// names. The hosts come last with a default so that rows without services can leave them out.
struct PathCase {
    std::vector<NetworkInterface> up;
    PathStatus status;
    std::vector<std::string> order;
    std::vector<std::string> serviceHosts = {};
};

// A loopback alone satisfies the path only when hosts are given and all of them are on this
// machine. In the last row veth1 stays ahead of veth0, so interfaces of equal rank keep the order
// they came in and are not sorted by name.
TEST(NetworkPathTest, InterfacesAreOrderedAndTheLoopbackCountsOnlyForServicesOnThisMachine) {
    const std::vector<PathCase> cases = {
        {{}, PathStatus::unsatisfied, {}},
        {{}, PathStatus::unsatisfied, {}, {"127.0.0.1"}},
        {{{"lo", InterfaceType::loopback}}, PathStatus::unsatisfied, {"lo"}},
        {{{"lo", InterfaceType::loopback}}, PathStatus::satisfied, {"lo"}, {"127.0.0.1", "::1"}},
        // one service elsewhere is out of reach over the loopback
        {{{"lo", InterfaceType::loopback}},
         PathStatus::unsatisfied,
         {"lo"},
         {"127.0.0.1", "api.example.com"}},
        {{{"eth0", InterfaceType::wiredEthernet}},
         PathStatus::satisfied,
         {"eth0"},
         {"api.example.com"}},
        {{{"wwan0", InterfaceType::cellular}, {"wlan0", InterfaceType::wifi}},
         PathStatus::satisfied,
         {"wlan0", "wwan0"}},
        {{{"lo", InterfaceType::loopback},
          {"veth1", InterfaceType::other},
          {"eth0", InterfaceType::wiredEthernet},
          {"veth0", InterfaceType::other}},
         PathStatus::satisfied,
         {"eth0", "veth1", "veth0", "lo"}},
    };
    for (const auto& c : cases) {
        const NetworkPath path = NetworkPath::overInterfaces(c.up, c.serviceHosts);
        EXPECT_EQ(path.status, c.status);
        std::vector<std::string> names;
        for (const auto& interface : path.availableInterfaces) {
            names.push_back(interface.name);
        }
        EXPECT_EQ(names, c.order);
    }
}

TEST(NetworkPathTest, LoopbackHostsAreThoseNamingThisMachine) {
    for (const char* host : {"localhost", "LOCALHOST.", "app.localhost", "127.0.0.1", "127.1.2.3",
                             "::1", "[::1]", "0:0:0:0:0:0:0:1"}) {
        EXPECT_TRUE(sys::net::isLoopbackHost(host)) << host;
    }
    // These are near misses: a suffix must match a whole label, so "app.localhost" counts but
    // "notlocalhost" does not, and an address followed by more labels is an ordinary name.
    for (const char* host : {"", "[]", "128.0.0.1", "10.0.0.1", "::", "::2", "localhost.example",
                             "notlocalhost", "127.0.0.1.example.com", "example.com"}) {
        EXPECT_FALSE(sys::net::isLoopbackHost(host)) << host;
    }
}

TEST(FakePathMonitorTest, ReportsTheCurrentPathThenEveryReportedPathUntilCancelled) {
    sys::TestMainLoop loop;
    sys::net::FakePathMonitor monitor;
    std::vector<NetworkPath> seen;
    monitor.start(loop, [&](const NetworkPath& path) { seen.push_back(path); });
    EXPECT_TRUE(seen.empty()); // delivered on the queue, not inside start

    const NetworkPath offline{PathStatus::unsatisfied, {}};
    monitor.report(offline);
    // The same path is reported twice on purpose: repeats are delivered, not merged.
    monitor.report(offline);
    loop.runUntilIdle();
    // One delivery comes from start and two from the reports. The first still shows wifi although
    // the loop ran after the reports, so start fixes its path when it is called.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].availableInterfaces.front().type, InterfaceType::wifi);
    EXPECT_EQ(seen[1], offline);
    EXPECT_EQ(seen[2], offline);

    monitor.cancel();
    const NetworkPath cellular{PathStatus::satisfied, {{"pdp_ip0", InterfaceType::cellular}}};
    monitor.report(cellular);
    loop.runUntilIdle();
    // After cancel a report still changes the current path but no longer reaches the callback.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(monitor.currentPath(), cellular);
}

TEST(LivePathMonitorTest, FirstReportIsThePathOfThisMachineWithItsLoopback) {
    sys::TestMainLoop loop;
    sys::net::LivePathMonitor monitor(std::chrono::milliseconds(20));
    EXPECT_EQ(monitor.currentPath(), NetworkPath{});
    std::vector<NetworkPath> seen;
    monitor.start(loop, [&](const NetworkPath& path) { seen.push_back(path); });
    // The first path arrives through the loop, so the test waits for it instead of expecting it
    // straight after start.
    loop.runUntil([&] { return !seen.empty(); });

    const auto& interfaces = seen.front().availableInterfaces;
    const auto loopback = std::find_if(interfaces.begin(), interfaces.end(), [](const auto& i) {
        return i.type == InterfaceType::loopback;
    });
    // The iterator is advanced below, which is not allowed on the end iterator, so the test has to
    // stop here when there is no loopback.
    ASSERT_NE(loopback, interfaces.end());
    EXPECT_EQ(loopback + 1, interfaces.end()); // the loopback comes last
    EXPECT_EQ(monitor.currentPath(), seen.front());
    monitor.cancel();

    // services on this machine are reached over its loopback, whatever else is up
    sys::net::LivePathMonitor::setServiceHosts({"127.0.0.1"});
    EXPECT_EQ(sys::net::LivePathMonitor::readPath().status, PathStatus::satisfied);
    // The service hosts are set through a static call and outlast this monitor, so they are
    // cleared for later tests in the process.
    sys::net::LivePathMonitor::setServiceHosts({});
}

} // namespace
