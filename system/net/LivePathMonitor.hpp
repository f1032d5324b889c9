// Stands for the platform's path monitor over this machine's network interfaces.
#pragma once

#include "system/net/PathMonitor.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sys::net {

/// Reads the interfaces that are up, running and have an IP address (getifaddrs) and their
/// kinds (/sys/class/net). Linux sends no change events to a plain reader, so the monitor
/// polls: every `pollInterval` it reads the path again and reports it when it changed.
class LivePathMonitor final : public PathMonitor {
public:
    explicit LivePathMonitor(std::chrono::milliseconds pollInterval = std::chrono::seconds(2));
    /// Cancels and waits for the polling thread.
    ~LivePathMonitor() override;
    LivePathMonitor(const LivePathMonitor&) = delete;
    LivePathMonitor& operator=(const LivePathMonitor&) = delete;

    void start(Executor& queue, UpdateHandler handler) override;
    /// The latest path read; before `start`, an unsatisfied path without interfaces.
    NetworkPath currentPath() const override;
    void cancel() override;

    /// The interfaces this machine has up now, in the order the system lists them.
    static std::vector<NetworkInterface> interfacesUp();
    /// The path over the interfaces this machine has up now, to the service hosts set last.
    static NetworkPath readPath();
    /// The hosts this process's services are on, for every live monitor of the process (see
    /// `NetworkPath::overInterfaces`); none until set. Callable from any thread.
    static void setServiceHosts(std::vector<std::string> hosts);

private:
    void poll(Executor& queue, const UpdateHandler& handler);

    const std::chrono::milliseconds pollInterval_;
    mutable std::mutex mutex_;
    std::condition_variable cancelled_;
    bool isCancelled_ = false;
    NetworkPath current_;
    std::thread thread_;
};

} // namespace sys::net
