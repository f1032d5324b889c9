// Stands for the platform's network path monitor: reports the network path and its changes.
#pragma once

#include "system/net/NetworkPath.hpp"
#include "system/runtime/Executor.hpp"

#include <functional>

namespace sys::net {

/// Watches the network path. `LivePathMonitor` watches this machine's interfaces;
/// `FakePathMonitor` reports what a test tells it.
class PathMonitor {
public:
    using UpdateHandler = std::function<void(const NetworkPath&)>;

    virtual ~PathMonitor() = default;

    /// Starts reporting to `handler` on `queue`: the current path first, then every path the
    /// monitor sees after it. Call once; the queue must outlive the monitor's reports.
    virtual void start(Executor& queue, UpdateHandler handler) = 0;
    /// The latest path the monitor knows; callable from any thread.
    virtual NetworkPath currentPath() const = 0;
    /// Stops reporting; callable from any thread, any number of times.
    virtual void cancel() = 0;
};

} // namespace sys::net
