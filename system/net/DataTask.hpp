// Stands for the platform's URL session data task: one HTTP call under way.
#pragma once

#include "system/net/HttpResponse.hpp"
#include "system/net/UrlError.hpp"

#include <memory>
#include <variant>

namespace sys::net {

/// What a data task ends with: the server's response (whatever its status) or why there is
/// none.
using DataTaskResult = std::variant<HttpResponse, UrlError>;

namespace detail {
struct Transfer;
class CurlTransferLoop;
} // namespace detail

/// The handle of a started data task. Dropping it does not cancel the task; copies share it. A
/// task answered without a transfer (a refused request, a reply from the cache) has an empty
/// handle, on which `cancel` does nothing.
class DataTask {
public:
    DataTask() = default;
    DataTask(std::shared_ptr<detail::Transfer> transfer,
             std::weak_ptr<detail::CurlTransferLoop> loop)
        : transfer_(std::move(transfer))
        , loop_(std::move(loop)) {}

    /// Stops the task: unless it has already ended, its completion gets
    /// `UrlError::Code::cancelled`. Callable from any thread, any number of times.
    void cancel() const;

private:
    std::shared_ptr<detail::Transfer> transfer_;
    std::weak_ptr<detail::CurlTransferLoop> loop_;
};

} // namespace sys::net
