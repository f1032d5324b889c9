// The one thread per process that runs every session's HTTP transfers through one libcurl multi
// handle.
#pragma once

#include "system/net/ContentDecoder.hpp"
#include "system/net/DataTask.hpp"
#include "system/net/NetworkPath.hpp"
#include "system/net/UrlRequest.hpp"
#include "system/runtime/Executor.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <curl/curl.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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
    // The session that started the transfer.
    const void* owner = nullptr;
    // Files of certificates trusted beside the system's, and their PEM text, read when the
    // transfer is admitted.
    std::vector<std::string> extraTrustFiles;
    std::vector<std::string> extraTrust;
    // Lists the interfaces up, to tell a failed name lookup on an offline machine.
    std::function<std::vector<NetworkInterface>()> interfacesUp;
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
    int replyStatus = 0;          // of the reply whose header lines are coming in
    std::size_t headerFields = 0; // of that reply
    std::size_t headerBytes = 0;  // of that reply, its status line included
    // The name of that reply's last field, which a folded line continues.
    std::string lastFieldName;
    // The body length that reply's Content-Length fields announce, once one has come in.
    std::optional<std::uint64_t> announcedLength;
    // How that reply's body is decoded, chosen at its first bytes from its Content-Encoding.
    bool codingKnown = false;
    std::optional<ContentDecoder> decoder;
    bool bodyTooLarge = false;
    bool headersTooLarge = false;
    // Why the reply's framing cannot be trusted, once it cannot.
    const char* badFraming = nullptr;
    bool undecodable = false;
};

/// A reply with more header fields or header bytes than these is refused as a bad server
/// response, so that no server can make the transfer thread work through an unbounded header.
inline constexpr std::size_t kMaximumReplyHeaderFields = 1000;
inline constexpr std::size_t kMaximumReplyHeaderBytes = 256 * 1024;

/// A file of trusted certificates larger than this is not one: the system's whole bundle is a
/// fraction of it.
inline constexpr std::size_t kMaximumTrustFileBytes = 16 * 1024 * 1024;

/// Runs transfers on a thread of its own; each ends exactly once, with its completion posted
/// to its executor. Time-outs and cancellation are checked on every turn of the loop.
class CurlTransferLoop {
public:
    /// The process's loop, which every session shares; it lives until the process ends.
    static const std::shared_ptr<CurlTransferLoop>& shared();

    CurlTransferLoop();
    /// Stops the thread; transfers still under way end as cancelled.
    ~CurlTransferLoop();
    CurlTransferLoop(const CurlTransferLoop&) = delete;
    CurlTransferLoop& operator=(const CurlTransferLoop&) = delete;

    void start(std::shared_ptr<Transfer> transfer);
    /// Makes the loop look at cancellations now.
    void wake();
    /// Ends every transfer of `owner` that has not ended, as cancelled, and returns once their
    /// completions are posted. Called on the loop's own thread it only asks for the cancels.
    void cancelAll(const void* owner);

private:
    void run();
    void serveCancelAll();
    void admit(const std::shared_ptr<Transfer>& transfer);
    void collectFinished();
    void enforceCancellationAndTimeouts();
    int millisecondsToNextDeadline() const;
    void finish(Transfer& transfer, DataTaskResult result);

    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Transfer>> incoming_;
    // Owners whose transfers are all to end, and how many such requests have been served.
    std::vector<const void*> cancelledOwners_;
    std::uint64_t cancelsAsked_ = 0;
    std::uint64_t cancelsServed_ = 0;
    std::condition_variable cancelsDone_;
    bool stopping_ = false;
    std::map<CURL*, std::shared_ptr<Transfer>> active_; // loop thread only
    std::thread thread_;
};

} // namespace sys::net::detail
