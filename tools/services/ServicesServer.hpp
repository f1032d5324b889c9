// The one HTTPS listener of the local services, on 127.0.0.1: each service adds its routes
// under its own path prefix. Errors the listener raises itself (a body over 16 MiB, an unknown
// path) are worded as the service whose prefix the path has words them.
#pragma once

#include "tools/services/ServiceMount.hpp"

#include <filesystem>
#include <httplib.h>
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

private:
    void answerListenerError(const httplib::Request& request, httplib::Response& response) const;

    httplib::SSLServer server_;
    std::vector<ServiceMount> mounts_;
    int port_ = 0;
    std::thread thread_;
};

} // namespace tools
