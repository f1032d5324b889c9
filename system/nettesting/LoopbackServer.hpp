// An HTTP or HTTPS server on 127.0.0.1 for tests: fixed routes, a port chosen by the system,
// and a record of every request it routed.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/net/HttpHeaders.hpp"

#include <chrono>
#include <functional>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sys::net::testing {

/// What the server received, as the client sent it.
struct RecordedRequest {
    std::string method;
    std::string target; ///< path and query exactly as on the request line, still encoded
    std::string path;   ///< the path, decoded
    HttpHeaders headers;
    std::string body;
};

/// Serves `routes` on 127.0.0.1 from construction to destruction. Each connection carries one
/// request, so stopping never waits on an idle keep-alive connection. Requests that match no
/// route get 404 and are not recorded.
class LoopbackServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    struct Route {
        std::string method; ///< "GET", "POST", "PUT", "DELETE" or "HEAD"
        std::string pattern;
        Handler handler;
    };

    /// The certificate and key (PEM files) of a server that speaks HTTPS.
    struct Tls {
        std::string certificateFile;
        std::string keyFile;
    };

    explicit LoopbackServer(std::vector<Route> routes, std::optional<Tls> tls = std::nullopt)
        : server_(tls ? std::make_unique<httplib::SSLServer>(tls->certificateFile.c_str(),
                                                             tls->keyFile.c_str())
                      : std::make_unique<httplib::Server>())
        , scheme_(tls ? "https" : "http") {
        if (!server_->is_valid()) {
            throw std::runtime_error("LoopbackServer: the certificate or key cannot be used");
        }
        for (auto& route : routes) {
            add(std::move(route));
        }
        server_->set_keep_alive_max_count(1);
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("LoopbackServer: could not bind 127.0.0.1");
        }
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // stop() only reaches a server that is running: wait for it, so that a server
        // destroyed at once still stops
        while (!server_->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ~LoopbackServer() {
        server_->stop();
        thread_.join();
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const noexcept { return port_; }

    /// "http://127.0.0.1:<port>" (or "https://...") followed by `pathAndQuery` (already
    /// encoded).
    URL url(std::string_view pathAndQuery) const {
        const std::string text =
            scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(pathAndQuery);
        auto parsed = URL::fromString(text);
        if (!parsed) {
            throw std::invalid_argument("LoopbackServer: not a URL: " + text);
        }
        return *parsed;
    }

    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void add(Route route) {
        auto recorded = [this, handler = std::move(route.handler)](const httplib::Request& request,
                                                                   httplib::Response& response) {
            record(request);
            handler(request, response);
        };
        if (route.method == "GET") {
            server_->Get(route.pattern, recorded);
        } else if (route.method == "POST") {
            server_->Post(route.pattern, recorded);
        } else if (route.method == "PUT") {
            server_->Put(route.pattern, recorded);
        } else if (route.method == "DELETE") {
            server_->Delete(route.pattern, recorded);
        } else if (route.method == "HEAD") {
            // httplib answers HEAD through the GET routes
            server_->Get(route.pattern, recorded);
        } else {
            throw std::invalid_argument("LoopbackServer: unsupported method " + route.method);
        }
    }

    void record(const httplib::Request& request) {
        RecordedRequest entry{request.method, request.target, request.path, {}, request.body};
        for (const auto& [name, value] : request.headers) {
            entry.headers.add(name, value);
        }
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(entry));
    }

    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
};

} // namespace sys::net::testing
