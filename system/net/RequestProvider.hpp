// Stands for the request-abstraction layer's provider: sends request targets through a session
// of its own and logs them without their query or headers.
#pragma once

#include "system/net/DataTask.hpp"
#include "system/net/RequestTarget.hpp"
#include "system/net/UrlRequest.hpp"
#include "system/net/UrlSession.hpp"
#include "system/runtime/Executor.hpp"

#include <functional>
#include <memory>
#include <string>

namespace sys::net {

/// Turns targets into requests and sends them. Every status reaches the completion as a
/// response; transport failures arrive as `UrlError`. The log lines name the method, the URL
/// without its query and the status, so ids and keys sent as parameters or headers never show.
class RequestProvider {
public:
    using Completion = std::function<void(DataTaskResult)>;
    using LogLine = std::function<void(const std::string&)>;

    /// `callbackQueue` runs the completions and must outlive the provider's requests. Without
    /// a `log`, lines go to the standard error stream.
    RequestProvider(UrlSessionConfiguration configuration, Executor& callbackQueue,
                    LogLine log = {});

    /// The request a target describes; throws `UrlError` (badURL) when its parts do not make a
    /// URL.
    static UrlRequest urlRequest(const RequestTarget& target);

    /// Sends the target's request at once.
    DataTask request(const RequestTarget& target, Completion completion);

private:
    std::unique_ptr<UrlSession> session_;
    Executor& callbackQueue_;
    LogLine log_;
};

} // namespace sys::net
