// A local stand-in of the analytics service for tests and the demo run: it takes the gzip-
// compressed, signed event uploads on 127.0.0.1 (cpp-httplib inflates them), checks the
// signature with the configured key,
// keeps every event once (by id) and answers with "delta" and "last_event_timestamp", or with
// the service's error replies:
//   400 {"error_code": 603}  signature missing or wrong
//   400 {"error_code": 601}  a request id seen before (a replay)
//   422 {"error_code": 102}  a body that is not gzip-encoded or not a JSON object
//   422 {"error_code": 100}  no "events" list
//   422 {"error_code": 101}  an event without a text "id" and "type"
//
// Tests that run it as a program read what it kept over HTTP, under "/control/":
//   GET  /control/events               the events kept, in arrival order
//   GET  /control/requests             [{"status", "request_id"}] of every upload
//   POST /control/fail?count=N&status=S   the next N uploads fail with S
#pragma once

#include <httplib.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tools {

class AnalyticsService {
public:
    // Listens at once; port 0 lets the system choose.
    AnalyticsService(std::string wicketKey, int port = 0);
    ~AnalyticsService();

    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    std::string baseURL() const;
    nlohmann::json events() const;
    // What it took so far: {"events" (kept, once each), "sessions" (session starts among them),
    // "batches" (uploads whose signature held), "signatureFailures" (uploads refused for theirs)}.
    nlohmann::json received() const;

private:
    struct Reply {
        int status;
        nlohmann::json body;
    };

    Reply receive(const httplib::Request& request);

    std::string wicketKey_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex lock_;
    nlohmann::json events_ = nlohmann::json::array();
    std::set<std::string> eventIds_;
    std::set<std::string> requestIds_;
    nlohmann::json requests_ = nlohmann::json::array();
    int failuresLeft_ = 0;
    int failureStatus_ = 503;
    int signedBatches_ = 0;
    int signatureFailures_ = 0;
};

// HMAC-SHA-512 of "<url with https written http>:<hex body>:<milliseconds>:<request id>",
// as 128 lower-case hexadecimal digits.
std::string wicketSignature(const std::string& url, const std::string& body,
                            const std::string& milliseconds, const std::string& requestId,
                            const std::string& key);

// The bytes as the analytics client compresses them: zlib's gzip wrapper at the default level.
std::optional<std::string> gzip(const std::string& bytes);

} // namespace tools
