/*
 * Raises the transfer's cancel flag before waking the loop, so the woken loop finds it set.
 */
#include "system/net/DataTask.hpp"

#include "system/net/CurlTransferLoop.hpp"

namespace sys::net {

void DataTask::cancel() const {
    if (!transfer_) {
        return;
    }
    transfer_->cancelRequested.store(true);
    if (auto loop = loop_.lock()) {
        loop->wake();
    }
}

} // namespace sys::net
