// The local diagnostics service of tools/ run as its own program on 127.0.0.1, on a port the
// system chooses, and steered through its control requests.
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace lurkwell::testing {

class ServiceProcess {
public:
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

    explicit ServiceProcess(const std::string& setupResponse) {
        int output[2];
        int input[2];
        if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(input, O_CLOEXEC) != 0) {
            throw std::runtime_error("ServiceProcess: no pipe");
        }
        // the service ends when this process's end of its input closes, also when this process
        // dies; it keeps none of this process's other files open
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        char program[] = LURKWELL_SERVICE_PROGRAM;
        char option[] = "--until-stdin-closes";
        char* arguments[] = {program, option, nullptr};
        const int spawned = ::posix_spawn(&pid_, program, &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        ::close(input[0]);
        input_ = input[1];
        if (spawned != 0) {
            ::close(output[0]);
            throw std::runtime_error("ServiceProcess: cannot start " + std::string(program));
        }
        // "Diagnostics service listening on http://127.0.0.1:<port>"
        std::string line;
        char character = 0;
        while (::read(output[0], &character, 1) == 1 && character != '\n') {
            line += character;
        }
        ::close(output[0]);
        const auto colon = line.rfind(':');
        if (colon == std::string::npos) {
            throw std::runtime_error("ServiceProcess: the service did not start: " + line);
        }
        port_ = std::stoi(line.substr(colon + 1));
        setSetupResponse(setupResponse);
    }

    ~ServiceProcess() {
        ::close(input_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void setSetupResponse(const std::string& json) const {
        client().Put("/control/setup-response", json, "application/json");
    }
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
    httplib::Client client() const { return httplib::Client("127.0.0.1", port_); }

    nlohmann::json get(const std::string& path) const {
        const auto reply = client().Get(path);
        if (!reply || reply->status != 200) {
            throw std::runtime_error("ServiceProcess: " + path + " failed");
        }
        return nlohmann::json::parse(reply->body);
    }

    pid_t pid_ = 0;
    int input_ = -1;
    int port_ = 0;
};

} // namespace lurkwell::testing
