// The thread that runs a session's HTTP transfers through one libcurl multi handle.
#pragma once

#include "system/net/DataTask.hpp"
#include "system/net/UrlRequest.hpp"
#include "system/runtime/Executor.hpp"

#include <atomic>
#include <chrono>
#include <curl/curl.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sys::net::detail {

/// One data task: what the caller asked for, and the transfer's progress, which only the loop
/// thread touches.
struct Transfer {
    using Clock = std::chrono::steady_clock;

    explicit Transfer(UrlRequest sent)
        : request(std::move(sent))
        , response{request.url, 0, {}, {}} {}

    UrlRequest request;
    std::string method;
    Executor* executor = nullptr;
    std::function<void(DataTaskResult)> completion;
    std::atomic<bool> cancelRequested{false};

    Clock::duration idleLimit{};
    Clock::duration totalLimit{};
    std::size_t maximumBytes = 0;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    Clock::time_point started;
    Clock::time_point lastActivity;
    curl_off_t lastDownloaded = 0;
    curl_off_t lastUploaded = 0;
    bool bodyTooLarge = false;
};

/// Runs transfers on a thread of its own; each ends exactly once, with its completion posted
/// to its executor. Time-outs and cancellation are checked on every turn of the loop.
class CurlTransferLoop {
public:
    CurlTransferLoop();
    /// Stops the thread; transfers still under way end as cancelled.
    ~CurlTransferLoop();
    CurlTransferLoop(const CurlTransferLoop&) = delete;
    CurlTransferLoop& operator=(const CurlTransferLoop&) = delete;

    void start(std::shared_ptr<Transfer> transfer);
    /// Makes the loop look at cancellations now.
    void wake();

private:
    void run();
    void admit(const std::shared_ptr<Transfer>& transfer);
    void collectFinished();
    void enforceCancellationAndTimeouts();
    int millisecondsToNextDeadline() const;
    void finish(Transfer& transfer, DataTaskResult result);

    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Transfer>> incoming_;
    bool stopping_ = false;
    std::map<CURL*, std::shared_ptr<Transfer>> active_; // loop thread only
    std::thread thread_;
};

} // namespace sys::net::detail
