#include "tools/diagnostics_service/DiagnosticsService.hpp"

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace tools {
namespace {

void answerError(httplib::Response& response, int status, const std::string& message) {
    response.status = status;
    response.set_content(nlohmann::json{{"error", message}}.dump(), "application/json");
}

} // namespace

DiagnosticsService::DiagnosticsService(std::string setupResponse, int port)
    : setupResponse_(std::move(setupResponse)) {
    server_.set_keep_alive_max_count(1); // stopping never waits on an idle connection
    // The group captures one path segment, read later as matches[1]: "/v1/public/setup/abc" gives
    // "abc".
    server_.Get(R"(/v1/public/setup/([^/]+))",
                [this](const httplib::Request& request, httplib::Response& response) {
                    serveSetup(request, response);
                });
    server_.Post(R"(/v2/public/apps/([^/]+)/events)",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     serveEvents(request, response);
                 });
    serveControl();
    if (port == 0) {
        port_ = server_.bind_to_any_port("127.0.0.1");
    } else {
        // A failed bind is turned into -1, the value bind_to_any_port also gives, so one test
        // covers both.
        port_ = server_.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (port_ <= 0) {
        throw std::runtime_error("DiagnosticsService: could not bind 127.0.0.1");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waiting here means the destructor's stop meets a server that is already running; a stop that
    // came earlier could have no effect and leave join waiting.
    while (!server_.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the server thread starting
    }
}

DiagnosticsService::~DiagnosticsService() {
    server_.stop();
    // The server thread uses the members through this, so it has to end before they are destroyed.
    thread_.join();
}

std::string DiagnosticsService::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void DiagnosticsService::setSetupResponse(std::string setupResponse) {
    std::lock_guard lock(mutex_);
    setupResponse_ = std::move(setupResponse);
}

// Replaces the pending count rather than adding to it: 3 followed by 1 leaves one failure, and 0
// cancels them.
void DiagnosticsService::failNextRequests(int count, int status) {
    std::lock_guard lock(mutex_);
    failuresLeft_ = count;
    failureStatus_ = status;
}

std::vector<DiagnosticsService::SetupCall> DiagnosticsService::setupCalls() const {
    std::lock_guard lock(mutex_);
    return setupCalls_;
}

std::vector<std::string> DiagnosticsService::requestLog() const {
    std::lock_guard lock(mutex_);
    return requestLog_;
}

std::vector<DiagnosticsService::Upload> DiagnosticsService::uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
}

// Joins the payloads of the uploads in order, so uploads of 2 and 3 events give 5. Events sent
// twice appear twice.
std::vector<nlohmann::json> DiagnosticsService::receivedEvents() const {
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> events;
    for (const Upload& upload : uploads_) {
        for (const nlohmann::json& event : upload.payloads) {
            events.push_back(event);
        }
    }
    return events;
}

// Requests answered with a forced failure count nowhere here, since they are neither stored as
// uploads nor as setup calls.
nlohmann::json DiagnosticsService::received() const {
    std::lock_guard lock(mutex_);
    std::size_t events = 0;
    for (const Upload& upload : uploads_) {
        events += upload.payloads.size();
    }
    return {{"events", events}, {"batches", uploads_.size()}, {"setups", setupCalls_.size()}};
}

// There is one observer, and a new one replaces it. An upload already being served may still call
// the old one after this returns, because serveEvents works with its own copy.
void DiagnosticsService::onUpload(std::function<void(const Upload&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

// These routes neither log requests nor consult takeFailure, so a test can steer and inspect the
// service while failures are pending.
void DiagnosticsService::serveControl() {
    server_.Put("/control/setup-response",
                [this](const httplib::Request& request, httplib::Response& response) {
                    setSetupResponse(request.body);
                    response.set_content("{}", "application/json");
                });
    server_.Post("/control/fail",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     // A missing or non-numeric count becomes 0 and so cancels pending failures.
                     const int count = std::atoi(request.get_param_value("count").c_str());
                     const std::string status = request.get_param_value("status");
                     failNextRequests(count, status.empty() ? 503 : std::atoi(status.c_str()));
                     response.set_content("{}", "application/json");
                 });
    server_.Get("/control/setup-calls",
                [this](const httplib::Request&, httplib::Response& response) {
                    nlohmann::json calls = nlohmann::json::array();
                    // setupCalls() returns a copy made under the lock, so the JSON is built
                    // without holding up other requests.
                    for (const SetupCall& call : setupCalls()) {
                        calls.push_back({{"app_id", call.appID},
                                         {"user_id", call.userID},
                                         {"app_version", call.appVersion}});
                    }
                    response.set_content(calls.dump(), "application/json");
                });
    server_.Get("/control/uploads", [this](const httplib::Request&, httplib::Response& response) {
        nlohmann::json list = nlohmann::json::array();
        for (const Upload& upload : uploads()) {
            list.push_back({{"app_id", upload.appID},
                            {"should_sample", upload.shouldSample},
                            {"user_id", upload.userID},
                            {"sent_at", upload.sentAt},
                            {"payloads", upload.payloads}});
        }
        response.set_content(list.dump(), "application/json");
    });
    server_.Get("/control/requests", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(nlohmann::json(requestLog()).dump(), "application/json");
    });
}

// The caller must hold mutex_. When this returns true the response is already filled in, and the
// caller has to return without storing anything.
bool DiagnosticsService::takeFailure(httplib::Response& response) {
    if (failuresLeft_ <= 0) {
        return false;
    }
    --failuresLeft_;
    answerError(response, failureStatus_, "The service is unavailable");
    return true;
}

void DiagnosticsService::serveSetup(const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    requestLog_.push_back("GET " + request.path);
    if (takeFailure(response)) {
        return;
    }
    // Absent query parameters are stored as empty text, not refused.
    setupCalls_.push_back(SetupCall{request.matches[1], request.get_param_value("user_id"),
                                    request.get_param_value("app_version")});
    // The stored text is sent as it is, without being parsed, so a test can also serve a malformed
    // reply.
    response.set_content(setupResponse_, "application/json");
}

void DiagnosticsService::serveEvents(const httplib::Request& request, httplib::Response& response) {
    // Declared outside the locked block so that both are still there once the lock is released.
    std::function<void(const Upload&)> observer;
    Upload upload;
    {
        std::lock_guard lock(mutex_);
        requestLog_.push_back("POST " + request.path);
        if (takeFailure(response)) {
            return;
        }
        const std::string flag = request.get_param_value("should_sample");
        // Only the exact lower-case words pass; a missing parameter reads as empty text and gets
        // the 400 as well.
        if (flag != "true" && flag != "false") {
            answerError(response, 400, "should_sample must be true or false");
            return;
        }
        const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        // Text that is not JSON parses to a discarded value, which is not an object, so it is
        // refused here too. The type tests also keep the get calls below from throwing.
        if (!body.is_object() || !body.contains("payloads") || !body["payloads"].is_array() ||
            !body.contains("user_id") || !body["user_id"].is_string() ||
            !body.contains("sent_at") || !body["sent_at"].is_number()) {
            answerError(response, 400, "The body is not an ingestion request");
            return;
        }
        upload = Upload{request.matches[1], flag == "true", body["user_id"].get<std::string>(),
                        body["sent_at"].get<double>(), body["payloads"]};
        uploads_.push_back(upload);
        observer = observer_;
    }
    if (observer) {
        // Runs with the lock released, so the observer may call uploads() or received() without
        // deadlock. Uploads can be served at the same time on several threads, so an observer with
        // shared state needs its own lock. The client gets its reply only after the observer
        // returns.
        observer(upload);
    }
    response.set_content("{}", "application/json");
}

} // namespace tools
