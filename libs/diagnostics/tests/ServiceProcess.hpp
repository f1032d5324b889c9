// The local diagnostics service of tools/ run as its own program on 127.0.0.1, on a port the
// system chooses, and steered through its control requests.
#pragma once

#include "system/nettesting/ServiceProcess.hpp"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace lurkwell::testing {

// The state read and changed here lives in the service, not in this object, so even the steering
// methods are const. Reading methods throw when the service does not answer with 200; the steering
// methods return once their request is over and do not look at the reply.
class ServiceProcess {
public:
    // The payloads stay unparsed JSON, so tests can look at any field of an event.
    struct Upload {
        std::string appID;
        bool shouldSample;
        std::string userID;
        nlohmann::json payloads;
    };
    struct SetupCall {
        std::string appID;
        std::string userID;
        std::string appVersion;
    };

    // process_ is constructed before the body runs, which matters because the request needs its
    // port.
    explicit ServiceProcess(const std::string& setupResponse)
        : process_(LURKWELL_SERVICE_PROGRAM) {
        setSetupResponse(setupResponse);
    }

    std::string baseURL() const { return process_.baseURL(); }

    void setSetupResponse(const std::string& json) const {
        client().Put("/control/setup-response", json, "application/json");
    }
    // With count 2 and the default status, the request goes to /control/fail?count=2&status=503.
    void failNextRequests(int count, int status = 503) const {
        client().Post("/control/fail?count=" + std::to_string(count) +
                      "&status=" + std::to_string(status));
    }

    std::vector<SetupCall> setupCalls() const {
        std::vector<SetupCall> calls;
        for (const auto& call : get("/control/setup-calls")) {
            calls.push_back({call["app_id"], call["user_id"], call["app_version"]});
        }
        return calls;
    }
    std::vector<Upload> uploads() const {
        std::vector<Upload> list;
        for (const auto& upload : get("/control/uploads")) {
            list.push_back(
                {upload["app_id"], upload["should_sample"], upload["user_id"], upload["payloads"]});
        }
        return list;
    }
    // Flattens the uploads into one list, keeping upload order and the order inside each upload:
    // uploads of 2 and 3 payloads give 5 events.
    std::vector<nlohmann::json> receivedEvents() const {
        std::vector<nlohmann::json> events;
        for (const Upload& upload : uploads()) {
            events.insert(events.end(), upload.payloads.begin(), upload.payloads.end());
        }
        return events;
    }
    std::vector<std::string> requestLog() const {
        return get("/control/requests").get<std::vector<std::string>>();
    }

private:
    // Each request gets a client of its own, so no connection state is carried from one call to
    // the next.
    httplib::Client client() const { return httplib::Client("127.0.0.1", process_.port()); }

    nlohmann::json get(const std::string& path) const {
        const auto reply = client().Get(path);
        // The reply tests false when no response arrived at all, so it must be checked before its
        // status is read.
        if (!reply || reply->status != 200) {
            throw std::runtime_error("ServiceProcess: " + path + " failed");
        }
        return nlohmann::json::parse(reply->body);
    }

    sys::net::testing::ServiceProcess process_;
};

} // namespace lurkwell::testing
