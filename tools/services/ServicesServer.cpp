/*
 * Runs an HTTPS server on a thread of its own and measures the requests it routes. The pre-routing
 * hook stamps wall and processor time into a thread-local, the service's route runs, the error
 * hook words a failure that has no body yet, and the post-routing hook takes the difference and
 * adds it to the service's sums. Mounts tie a path to its service for both the wording and the
 * sums. They have to be added before listen, because request threads read them without a lock; the
 * sums have a mutex, since requests can finish in parallel.
 */
#include "tools/services/ServicesServer.hpp"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace tools {

namespace {

using Clock = std::chrono::steady_clock;

// The processor time of the calling thread so far, in seconds.
double threadProcessorSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// When the request this listener thread serves came to its routes, and the thread's processor
// time then: a request is served on one thread from its routing to its reply.
struct Routed {
    Clock::time_point at;
    double processorSeconds = 0;
};
// One per thread, so requests served in parallel cannot overwrite each other's start.
thread_local std::optional<Routed> routed;

} // namespace

ServicesServer::ServicesServer(const std::filesystem::path& certificateFile,
                               const std::filesystem::path& keyFile)
    : server_(certificateFile.c_str(), keyFile.c_str()) {
    if (!server_.is_valid()) {
        throw std::runtime_error("The services' certificate or key cannot be used");
    }
    server_.set_payload_max_length(maximumRequestBodyBytes);
    // one request per connection, so that stopping never waits on an idle client
    server_.set_keep_alive_max_count(1);
    // The library calls this for error replies in general, including those a service has already
    // given a body.
    server_.set_error_handler([this](const httplib::Request& request, httplib::Response& response) {
        answerListenerError(request, response);
    });
    server_.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        routed = Routed{Clock::now(), threadProcessorSeconds()};
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // runs once the reply is made, before it is written
    server_.set_post_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            noteServed(request, response);
        });
}

void ServicesServer::noteServed(const httplib::Request& request, httplib::Response& response) {
    if (!routed) {
        return; // refused before its routes (a request line over the limit)
    }
    const auto took = std::chrono::duration<double>(Clock::now() - routed->at);
    const double processor = threadProcessorSeconds() - routed->processorSeconds;
    // Cleared so that a later request on this thread that is refused before routing is not
    // measured from this one's start.
    routed.reset();
    response.set_header("Server-Timing", "serving;dur=" + std::to_string(took.count() * 1000.0));
    // A path outside the mounted prefixes still gets the header but is not counted; a failed
    // request under a prefix counts like a successful one.
    if (const auto* mount = mountOf(request.path)) {
        std::lock_guard lock(servedMutex_);
        auto& served = served_[mount->name];
        ++served.requests;
        served.seconds += took.count();
        served.processorSeconds += processor;
    }
}

nlohmann::json ServicesServer::serving() const {
    std::lock_guard lock(servedMutex_);
    nlohmann::json services = nlohmann::json::object();
    for (const auto& [name, served] : served_) {
        services[name] = {{"requests", served.requests},
                          {"seconds", served.seconds},
                          {"processorSeconds", served.processorSeconds}};
    }
    return services;
}

const ServiceMount* ServicesServer::mountOf(const std::string& path) const {
    for (const auto& mount : mounts_) {
        // The added slash keeps a prefix from matching a longer name: "/answers" takes "/answers"
        // and "/answers/v2/query", but not "/answersheet".
        if (path.starts_with(mount.prefix + "/") || path == mount.prefix) {
            return &mount;
        }
    }
    return nullptr;
}

ServicesServer::~ServicesServer() {
    // The thread exists only once listen has bound its port. It has to be joined here, since
    // destroying a joinable std::thread ends the program.
    if (thread_.joinable()) {
        server_.stop();
        thread_.join();
    }
}

void ServicesServer::add(ServiceMount mount) {
    mounts_.push_back(std::move(mount));
}

void ServicesServer::listen(int port) {
    // Both ways of binding give -1 on failure, so the one check below covers them. For port 0 the
    // number the system chose is kept, and origin builds the address from it.
    port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1")
                      : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) {
        throw std::runtime_error("The services cannot listen on 127.0.0.1");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waiting here means that a caller can connect as soon as listen returns, and that stop in the
    // destructor meets a running server.
    while (!server_.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the server thread starting
    }
}

std::string ServicesServer::origin() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}

void ServicesServer::answerListenerError(const httplib::Request& request,
                                         httplib::Response& response) const {
    if (!response.body.empty()) {
        return; // the service has worded it already
    }
    const std::string message = response.status == 413   ? "The request body is over 16 MiB"
                                : response.status == 414 ? "The query is over 8 KiB"
                                : response.status == 404 ? "No such path"
                                                         : "The request cannot be served";
    // For a request line over the limit the path is still empty, so no mount is found and the
    // plain body below is sent.
    if (const auto* mount = mountOf(request.path)) {
        mount->errorReply(response.status, message, response);
        return;
    }
    replyJSON(response, response.status, nlohmann::json{{"error", message}});
}

} // namespace tools
