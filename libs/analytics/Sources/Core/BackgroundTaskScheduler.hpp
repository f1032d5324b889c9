// Begins and ends system background tasks, as replaceable functions.
#pragma once

#include <cstdint>
#include <functional>

namespace vesko {

using BackgroundTaskIdentifier = std::int64_t;
inline constexpr BackgroundTaskIdentifier backgroundTaskInvalid = 0;

struct BackgroundTaskScheduler {
    using ExpirationHandler = std::function<void()>;

    // Answers `backgroundTaskInvalid` when no task was granted.
    std::function<BackgroundTaskIdentifier(ExpirationHandler)> beginBackgroundTask;
    // Ending `backgroundTaskInvalid` does nothing.
    std::function<void(BackgroundTaskIdentifier)> endBackgroundTask;

    // The application's background tasks, begun and ended on the main thread.
    static BackgroundTaskScheduler live();
    // Grants no task.
    static BackgroundTaskScheduler noop() {
        return BackgroundTaskScheduler{
            [](const ExpirationHandler&) { return backgroundTaskInvalid; },
            [](BackgroundTaskIdentifier) {}};
    }
};

} // namespace vesko
