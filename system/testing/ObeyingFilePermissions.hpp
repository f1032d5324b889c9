// Test support: runs a block on a thread that obeys file permission bits even when the tests
// run as root, so that unreadable and read-only files behave as they do for the app.
#pragma once

#include <exception>
#include <linux/capability.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace sys::testing {

// Capabilities are per thread on Linux: the block's thread drops those that override file
// permissions from its effective set, and the calling thread keeps its own. Whatever the block
// throws is thrown again here.
template <class Block>
void runObeyingFilePermissions(Block&& block) {
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
            if (::syscall(SYS_capget, &header, data) != 0) {
                throw std::runtime_error("cannot read the thread's capabilities");
            }
            for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
                data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
            }
            if (::syscall(SYS_capset, &header, data) != 0) {
                throw std::runtime_error("cannot drop the thread's file capabilities");
            }
            block();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace sys::testing
