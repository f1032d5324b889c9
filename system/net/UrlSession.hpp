// Stands for the platform's URL session: HTTP data tasks with time-outs and cancel, over libcurl.
#pragma once

#include "system/net/DataTask.hpp"
#include "system/net/DataTaskAwaiter.hpp"
#include "system/net/UrlRequest.hpp"
#include "system/net/UrlSessionConfiguration.hpp"
#include "system/runtime/Executor.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <functional>
#include <memory>

namespace sys::net {

namespace detail {
class CurlTransferLoop;
}

/// Sends HTTP requests on the process's one transfer thread, which every session shares. Every
/// data task starts at once and ends exactly once: with the server's response, whatever its
/// status, or with a `UrlError` (time-out, cancel, no connection, bad URL ...). Completions are
/// posted to an executor, never run inside the call that started the task. Only "http" and
/// "https" URLs are loaded, also across redirects, and a request that starts on "https" follows
/// only redirects to "https". Certificates are checked against the system's trust, plus the
/// certificates of the PEM file named by the environment variable SSL_CERT_FILE when it is set
/// and those of the configuration's `trustedCertificateAuthoritiesFile`; such a file that is
/// missing, is not a regular file (a named pipe, a device) or is too large fails every task that
/// starts on "https" at once with `UrlError::Code::secureConnectionFailed`, and is never waited
/// on. Replies with a gzip or deflate content coding are decoded; one whose coded body is cut off
/// or followed by other bytes fails with `UrlError::Code::cannotDecodeContentData`. A reply whose
/// Content-Length is not one decimal length (two that differ, "0x10", "+5") fails with
/// `UrlError::Code::badServerResponse` and is not cached, as does one whose header is too large,
/// one whose Content-Length or Transfer-Encoding is folded over lines, and any other reply that
/// cannot be read (a status line of another protocol, a chunk size that is no hexadecimal
/// number). A field folded over lines reads as one value with a space for each fold. The URL a
/// response reports never carries user-info, even when a redirect named one.
class UrlSession {
public:
    using Completion = std::function<void(DataTaskResult)>;

    /// A session whose completions run on `delegateQueue` unless a task names another
    /// executor. The executors must outlive the session's tasks.
    explicit UrlSession(UrlSessionConfiguration configuration = {},
                        Executor& delegateQueue = globalQueue());
    /// Cancels the tasks still under way; their completions get `UrlError::Code::cancelled` and
    /// are posted before the destructor returns.
    ~UrlSession();
    UrlSession(const UrlSession&) = delete;
    UrlSession& operator=(const UrlSession&) = delete;

    /// The process-wide session with the default configuration; lives until the process ends.
    static UrlSession& shared();

    const UrlSessionConfiguration& configuration() const noexcept { return configuration_; }

    /// Starts `request`; `completion` runs on the session's delegate queue.
    DataTask dataTask(UrlRequest request, Completion completion);
    /// Starts `request`; `completion` runs on `executor`.
    DataTask dataTask(UrlRequest request, Executor& executor, Completion completion);

    /// `co_await session.data(request)` in a task: the response, or the `UrlError` thrown. The
    /// task resumes on its own executor; cancelling the task cancels the transfer.
    DataTaskAwaiter data(UrlRequest request) { return DataTaskAwaiter(*this, std::move(request)); }

private:
    DataTask startTransfer(UrlRequest request, Executor& executor, Completion completion);
    DataTask throughCache(UrlRequest request, Executor& executor, Completion completion);

    UrlSessionConfiguration configuration_;
    Executor& delegateQueue_;
    std::shared_ptr<detail::CurlTransferLoop> loop_;
};

} // namespace sys::net
