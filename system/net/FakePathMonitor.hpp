// A path monitor whose paths a test reports, for the clients built on the path monitor.
#pragma once

#include "system/net/PathMonitor.hpp"

#include <mutex>

namespace sys::net {

/// Reports the paths the test hands to `report`, on the queue it was started on. Every
/// reported path is delivered, also one equal to the path before it.
class FakePathMonitor final : public PathMonitor {
public:
    /// A monitor whose current path is `initial` (by default a satisfied path over Wi-Fi).
    explicit FakePathMonitor(NetworkPath initial = {PathStatus::satisfied,
                                                    {{"en0", InterfaceType::wifi}}});

    void start(Executor& queue, UpdateHandler handler) override;
    NetworkPath currentPath() const override;
    void cancel() override;

    /// Makes `path` current and, once started and until cancelled, posts it to the handler.
    void report(NetworkPath path);

    bool isStarted() const;
    bool isCancelled() const;

private:
    mutable std::mutex mutex_;
    NetworkPath current_;
    Executor* queue_ = nullptr;
    UpdateHandler handler_;
    bool isCancelled_ = false;
};

} // namespace sys::net
