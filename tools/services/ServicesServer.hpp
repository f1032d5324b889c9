// The one HTTPS listener of the local services, on 127.0.0.1: each service adds its routes
// under its own path prefix. Errors the listener raises itself (a body over 16 MiB, an unknown
// path) are worded as the service whose prefix the path has words them. Every reply tells the
// time the services took for it in a "Server-Timing: serving;dur=<ms>" header, and the listener
// sums those times per service for the run's report, with the processor time of the thread that
// served each (the services' own work on it: an answer's computer algebra runs in a worker
// process of its own and is not in it).
#pragma once

#include "tools/services/ServiceMount.hpp"

#include <filesystem>
#include <httplib.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace tools {

class ServicesServer {
public:
    /// Serves HTTPS with the PEM certificate and key.
    ServicesServer(const std::filesystem::path& certificateFile,
                   const std::filesystem::path& keyFile);
    ~ServicesServer();

    ServicesServer(const ServicesServer&) = delete;
    ServicesServer& operator=(const ServicesServer&) = delete;

    /// Where services add their routes, before `listen`.
    httplib::Server& routes() { return server_; }
    void add(ServiceMount mount);

    /// Starts serving on `port` (0: the system chooses); throws when it cannot bind.
    void listen(int port);

    int port() const { return port_; }
    /// "https://127.0.0.1:<port>"
    std::string origin() const;
    const std::vector<ServiceMount>& mounts() const { return mounts_; }

    /// The requests served so far, the time they took and their threads' processor time, by
    /// service: {"<mount name>": {"requests": n, "seconds": s, "processorSeconds": p}, …}.
    nlohmann::json serving() const;

private:
    struct Served {
        long long requests = 0;
        double seconds = 0;
        double processorSeconds = 0;
    };

    void answerListenerError(const httplib::Request& request, httplib::Response& response) const;
    /// The mount whose prefix `path` has, or null.
    const ServiceMount* mountOf(const std::string& path) const;
    void noteServed(const httplib::Request& request, httplib::Response& response);

    httplib::SSLServer server_;
    std::vector<ServiceMount> mounts_;
    mutable std::mutex servedMutex_;
    std::map<std::string, Served> served_;
    int port_ = 0;
    std::thread thread_;
};

} // namespace tools
