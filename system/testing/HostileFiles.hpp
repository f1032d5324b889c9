// Test support: things put in the place of a file that a reader must refuse at once, without
// waiting on them or taking their size in memory.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sys::testing {

// One gibibyte: far past every store's limit, and a whole read of it takes seconds.
inline constexpr off_t kHugeFileBytes = off_t{1} << 30;

// Makes `path` a file of `bytes` bytes that takes no room on disk (one hole).
inline void makeSparseFile(const std::filesystem::path& path, off_t bytes = kHugeFileBytes) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool made = file >= 0 && ::ftruncate(file, bytes) == 0;
    if (file >= 0) {
        ::close(file);
    }
    if (!made) {
        throw std::runtime_error("cannot make the sparse file " + path.string());
    }
}

// Makes `path` a named pipe that no process writes to or reads from.
inline void makePipe(const std::filesystem::path& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) {
        throw std::runtime_error("cannot make the named pipe " + path.string());
    }
}

// The most memory the process has held at once, in bytes.
inline std::size_t peakResidentBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

// Lets a call that waits on the named pipe `pipe` go on: opens the pipe's other end and closes
// it at once, so that a waiting open returns and a read that follows finds the end of the pipe.
inline void releasePipe(const std::filesystem::path& pipe) {
    const int other = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (other >= 0) {
        ::close(other);
    }
}

// Runs `call` on a thread of its own and answers whether it returned within `limit`. When it
// has not, it is taken to wait on the named pipe `pipe`, which is released (`releasePipe`) until
// the call returns, so that the test ends rather than hangs.
inline bool returnsWithin(std::chrono::milliseconds limit, const std::filesystem::path& pipe,
                          const std::function<void()>& call) {
    std::packaged_task<void()> task(call);
    auto done = task.get_future();
    std::thread runner(std::move(task));
    const bool inTime = done.wait_for(limit) == std::future_status::ready;
    // Each release lets one waiting open go on; the call may open the pipe again after it.
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        releasePipe(pipe);
        done.wait_for(std::chrono::milliseconds(50));
    }
    runner.join();
    return inTime;
}

} // namespace sys::testing
