/*
 * Builds a network path from the interfaces getifaddrs lists and the kinds /sys/class/net
 * suggests, then watches it from a thread of its own. `start` posts a first path and launches
 * `poll`, which posts a path only when it differs from the last. `mutex_` guards the current path
 * and the cancel flag, while the service hosts are process-wide under a separate mutex.
 */
#include "system/net/LivePathMonitor.hpp"

#include "system/foundation/RegularFile.hpp"
#include "system/runtime/Fatal.hpp"

#include <filesystem>
#include <ifaddrs.h>
#include <iterator>
#include <net/if.h>
#include <string>
#include <sys/socket.h>

namespace sys::net {
namespace {

namespace fs = std::filesystem;

// A file of the kernel's interface folders holds one short value.
constexpr std::size_t maximumValueFileBytes = 64 * 1024;

// No value and a `FileError` both become empty text, which matches none of the tests in `typeOf`,
// so the interface falls through to a later kind.
std::string readSmallFile(const fs::path& file) {
    try {
        return readRegularFile(file, maximumValueFileBytes, Links::follow).value_or("");
    } catch (const FileError&) {
        return {};
    }
}

InterfaceType typeOf(const std::string& name, unsigned flags) {
    if ((flags & IFF_LOOPBACK) != 0) {
        return InterfaceType::loopback;
    }
    // The name becomes a path component below, so one that would lead elsewhere than a folder of
    // its own is not looked up.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        return InterfaceType::other;
    }
    const fs::path folder = fs::path("/sys/class/net") / name;
    std::error_code error;
    if (fs::exists(folder / "wireless", error) || fs::exists(folder / "phy80211", error)) {
        return InterfaceType::wifi;
    }
    if (readSmallFile(folder / "uevent").find("DEVTYPE=wwan") != std::string::npos) {
        return InterfaceType::cellular;
    }
    // ARPHRD_ETHER with a device behind it: a network card, not a bridge or a virtual pair
    if (readSmallFile(folder / "type").starts_with("1\n") && fs::exists(folder / "device", error)) {
        return InterfaceType::wiredEthernet;
    }
    return InterfaceType::other;
}

struct ServiceHosts {
    std::mutex mutex;
    std::vector<std::string> hosts;
};

ServiceHosts& serviceHosts() {
    static ServiceHosts shared;
    return shared;
}

} // namespace

void LivePathMonitor::setServiceHosts(std::vector<std::string> hosts) {
    auto& shared = serviceHosts();
    std::lock_guard lock(shared.mutex);
    shared.hosts = std::move(hosts);
}

LivePathMonitor::LivePathMonitor(std::chrono::milliseconds pollInterval)
    : pollInterval_(pollInterval) {}

LivePathMonitor::~LivePathMonitor() {
    // The cancel must come first: `poll` leaves its loop only once the flag is set, so the join
    // would otherwise not return.
    cancel();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::vector<NetworkInterface> LivePathMonitor::interfacesUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return {};
    }
    std::vector<NetworkInterface> up;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        const bool running = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0;
        const bool hasAddress = entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET ||
                                                    entry->ifa_addr->sa_family == AF_INET6);
        if (!running || !hasAddress || !entry->ifa_name) {
            continue;
        }
        const std::string name = entry->ifa_name;
        // The list has an entry per address, so an eth0 with an IPv4 and an IPv6 address comes up
        // twice but is kept once.
        const bool seen = std::any_of(up.begin(), up.end(), [&name](const auto& interface) {
            return interface.name == name;
        });
        if (!seen) {
            up.push_back(NetworkInterface{name, typeOf(name, flags)});
        }
    }
    freeifaddrs(list);
    return up;
}

NetworkPath LivePathMonitor::readPath() {
    // Read before locking, so the shared hosts stay locked only while the path is worked out.
    std::vector<NetworkInterface> up = interfacesUp();
    auto& shared = serviceHosts();
    std::lock_guard lock(shared.mutex);
    return NetworkPath::overInterfaces(std::move(up), shared.hosts);
}

void LivePathMonitor::start(Executor& queue, UpdateHandler handler) {
    NetworkPath first = readPath();
    {
        std::lock_guard lock(mutex_);
        if (thread_.joinable()) {
            fatal("LivePathMonitor started twice");
        }
        if (isCancelled_) {
            return;
        }
        current_ = first;
    }
    // Posted before the thread exists, so the first path is queued ahead of any change `poll`
    // finds.
    queue.post([handler, first] { handler(first); });
    // The thread keeps a reference to `queue`, so the executor must outlive it.
    thread_ = std::thread([this, &queue, handler = std::move(handler)] { poll(queue, handler); });
}

NetworkPath LivePathMonitor::currentPath() const {
    std::lock_guard lock(mutex_);
    return current_;
}

void LivePathMonitor::cancel() {
    std::lock_guard lock(mutex_);
    isCancelled_ = true;
    cancelled_.notify_all();
}

void LivePathMonitor::poll(Executor& queue, const UpdateHandler& handler) {
    std::unique_lock lock(mutex_);
    while (!cancelled_.wait_for(lock, pollInterval_, [this] { return isCancelled_; })) {
        // The system is read unlocked, so `currentPath` and `cancel` need not wait for it. A
        // cancel can come in meanwhile, hence the check of the flag after locking again.
        lock.unlock();
        NetworkPath path = readPath();
        lock.lock();
        if (isCancelled_ || path == current_) {
            continue;
        }
        current_ = path;
        queue.post([handler, path = std::move(path)] { handler(path); });
    }
}

} // namespace sys::net
