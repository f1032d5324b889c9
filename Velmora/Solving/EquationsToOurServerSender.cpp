/*
 * Reports a query to the statistics endpoint as a JSON POST whose outcome is ignored. The short
 * send supplies the default endpoint and the main loop's executor, and the other one builds and
 * starts the request.
 */
#include "Velmora/Solving/EquationsToOurServerSender.hpp"

#include "Velmora/ProductServer.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/net/UrlSession.hpp"
#include "system/runtime/MainLoop.hpp"

namespace velmora {

namespace {

struct StatisticsBody {
    std::string beforeWolfram;

    void encode(sys::Encoder& encoder) const {
        // The keys are part of what the server receives, so renaming the C++ field must not change
        // them.
        encoder.encode("beforeWolfram", beforeWolfram);
        encoder.encode("appType", std::string("paid"));
    }
};

} // namespace

sys::URL EquationsToOurServerSender::defaultEndpoint() {
    return productServerURL().appendingPathComponent("api/stat");
}

void EquationsToOurServerSender::send(const std::string& query) {
    send(query, defaultEndpoint(), sys::currentMainLoopExecutor());
}

void EquationsToOurServerSender::send(const std::string& query, const sys::URL& endpoint,
                                      sys::Executor& replyQueue) {
    sys::net::UrlRequest request(endpoint);
    request.httpMethod = "POST";
    request.headers.set("Content-Type", "application/json");
    request.httpBody = sys::JSONEncoder().encode(StatisticsBody{query});
    // The empty handler discards errors as well, so a failed post goes unnoticed by the caller.
    sys::net::UrlSession::shared().dataTask(std::move(request), replyQueue,
                                            [](sys::net::DataTaskResult) {});
}

} // namespace velmora
