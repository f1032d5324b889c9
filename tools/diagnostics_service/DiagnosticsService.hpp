// A local stand-in of the diagnostics service for tests and the demo run: it answers the setup
// request with a configured setup response (batch interval and sampling rules) and keeps every
// event the ingestion request uploads. It listens on 127.0.0.1.
//
// Tests that run it as a program steer it and read what it kept over HTTP, under "/control/":
//   PUT  /control/setup-response      the body becomes the setup reply
//   POST /control/fail?count=N&status=S   the next N requests fail with S
//   GET  /control/setup-calls         [{"app_id", "user_id", "app_version"}]
//   GET  /control/uploads             [{"app_id", "should_sample", "user_id", "sent_at",
//   "payloads"}] GET  /control/requests            ["GET /v1/…", "POST /v2/…"]
#pragma once

#include <httplib.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tools {

class DiagnosticsService {
public:
    // What one ingestion request brought.
    struct Upload {
        std::string appID;
        bool shouldSample = false;
        std::string userID;
        double sentAt = 0;
        nlohmann::json payloads; // the events, as sent
    };

    // What one setup request asked with.
    struct SetupCall {
        std::string appID;
        std::string userID;
        std::string appVersion;
    };

    // `setupResponse` is the JSON text of the setup reply. Port 0 lets the system choose.
    explicit DiagnosticsService(std::string setupResponse, int port = 0);
    ~DiagnosticsService();
    DiagnosticsService(const DiagnosticsService&) = delete;
    DiagnosticsService& operator=(const DiagnosticsService&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string baseURL() const;

    void setSetupResponse(std::string setupResponse);
    // The next `count` requests of either kind are answered with `status` and a short error
    // body, and not kept.
    void failNextRequests(int count, int status = 503);

    std::vector<SetupCall> setupCalls() const;
    // Every request that reached the service, failed ones included: "GET <path>", "POST <path>".
    std::vector<std::string> requestLog() const;
    std::vector<Upload> uploads() const;
    // Every uploaded event, in arrival order.
    std::vector<nlohmann::json> receivedEvents() const;
    // What it took so far: {"events", "batches" (accepted uploads), "setups" (setup calls)}.
    nlohmann::json received() const;

    // Called with each accepted upload, on the server's thread (for the program's event log).
    void onUpload(std::function<void(const Upload&)> observer);

private:
    void serveControl();
    bool takeFailure(httplib::Response& response);
    void serveSetup(const httplib::Request& request, httplib::Response& response);
    void serveEvents(const httplib::Request& request, httplib::Response& response);

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string setupResponse_;
    int failuresLeft_ = 0;
    int failureStatus_ = 503;
    std::vector<SetupCall> setupCalls_;
    std::vector<std::string> requestLog_;
    std::vector<Upload> uploads_;
    std::function<void(const Upload&)> observer_;
};

} // namespace tools
