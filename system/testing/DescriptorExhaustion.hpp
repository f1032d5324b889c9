// Test support: while a value lives, the process has no free file descriptor, so every open
// fails with "too many open files" (EMFILE), as when the system runs short; root included.
#pragma once

#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace sys::testing {

class DescriptorExhaustion {
public:
    DescriptorExhaustion() {
        if (::getrlimit(RLIMIT_NOFILE, &saved_) != 0) {
            throw std::runtime_error("cannot read the descriptor limit");
        }
        rlimit lowered = saved_;
        lowered.rlim_cur = 256;
        if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0) {
            throw std::runtime_error("cannot lower the descriptor limit");
        }
        // Descriptors above the new limit stay open; the free ones below it are taken.
        for (int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC); descriptor >= 0;
             descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) {
            held_.push_back(descriptor);
        }
    }
    ~DescriptorExhaustion() {
        for (const int descriptor : held_) {
            ::close(descriptor);
        }
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    DescriptorExhaustion(const DescriptorExhaustion&) = delete;
    DescriptorExhaustion& operator=(const DescriptorExhaustion&) = delete;

private:
    rlimit saved_{};
    std::vector<int> held_;
};

} // namespace sys::testing
