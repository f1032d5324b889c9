#include "tools/analytics_service/AnalyticsService.hpp"

#include "system/foundation/Hex.hpp"

#include <chrono>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <stdexcept>
#include <zlib.h>

namespace tools {
namespace {

constexpr std::size_t maximumBody = 64 * 1024 * 1024;

double nowSince1970() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The code travels only in the JSON body; the HTTP status is set separately in Reply.
nlohmann::json error(int code, const std::string& message) {
    return {{"error_code", code}, {"message", message}};
}

} // namespace

std::string wicketSignature(const std::string& url, const std::string& body,
                            const std::string& milliseconds, const std::string& requestId,
                            const std::string& key) {
    std::string urlText = url;
    if (urlText.starts_with("https://")) {
        urlText.replace(0, 8, "http://");
    }
    const std::string message =
        urlText + ":" +
        sys::hexString(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())) +
        ":" + milliseconds + ":" + requestId;
    unsigned char code[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // HMAC reports how many bytes it wrote, 64 for SHA-512, and only those are turned into hex;
    // the buffer has room for any digest.
    HMAC(EVP_sha512(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), code, &length);
    return sys::hexString(std::span(code, length));
}

std::optional<std::string> gzip(const std::string& bytes) {
    z_stream stream{};
    // 31 is a 15-bit window plus 16, which asks zlib for a gzip header and trailer. The signature
    // covers the compressed bytes, so changing any of these settings changes the expected
    // signature.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return std::nullopt;
    }
    // deflateBound gives the worst-case size for this stream's settings, so it comes after
    // deflateInit2, and one deflate call with Z_FINISH has room to complete.
    std::string output(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    const int status = deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    // Comes before the status check so that the failing path frees zlib's state too.
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        return std::nullopt;
    }
    return output;
}

AnalyticsService::AnalyticsService(std::string wicketKey, int port)
    : wicketKey_(std::move(wicketKey)) {
    server_.set_payload_max_length(maximumBody);
    // one request per connection, so that stopping never waits for an idle client
    server_.set_keep_alive_max_count(1);
    server_.Post("/v4/events",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     const Reply reply = receive(request);
                     response.status = reply.status;
                     response.set_content(reply.body.dump(), "application/json");
                 });
    server_.Get("/control/events", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(events().dump(), "application/json");
    });
    server_.Get("/control/requests", [this](const httplib::Request&, httplib::Response& response) {
        const std::scoped_lock lock(lock_);
        response.set_content(requests_.dump(), "application/json");
    });
    server_.Post("/control/fail", [this](const httplib::Request& request, httplib::Response&) {
        const std::scoped_lock lock(lock_);
        failuresLeft_ = std::stoi(request.get_param_value("count"));
        if (request.has_param("status")) {
            failureStatus_ = std::stoi(request.get_param_value("status"));
        }
    });
    // Binding here rather than on the thread settles port_ before the constructor returns, and
    // lets a failed bind throw while there is no thread to join. Both ways of binding report
    // failure as -1.
    port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1")
                      : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) {
        throw std::runtime_error("The analytics service cannot listen on 127.0.0.1");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
}

AnalyticsService::~AnalyticsService() {
    server_.stop();
    thread_.join();
}

std::string AnalyticsService::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

nlohmann::json AnalyticsService::events() const {
    const std::scoped_lock lock(lock_);
    return events_;
}

// Sessions are counted among the kept events, so an event sent twice counts once, while a batch
// made only of known events still adds to "batches".
nlohmann::json AnalyticsService::received() const {
    const std::scoped_lock lock(lock_);
    int sessions = 0;
    for (const auto& event : events_) {
        const auto data = event.find("data");
        // The object test must come before value(), which throws on other JSON types. A missing
        // subtype becomes null and adds 0.
        sessions += data != event.end() && data->is_object() &&
                    data->value("subtype", nlohmann::json()) == "session_start";
    }
    return {{"events", events_.size()},
            {"sessions", sessions},
            {"batches", signedBatches_},
            {"signatureFailures", signatureFailures_}};
}

AnalyticsService::Reply AnalyticsService::receive(const httplib::Request& request) {
    const std::string requestId = request.get_header_value("Wicket-Request-Id");
    // The checks run in a lambda so that every early return still reaches the request log below.
    // Its locks are released by then, which matters because lock_ is not recursive.
    const auto reply = [&]() -> Reply {
        {
            const std::scoped_lock lock(lock_);
            // A forced failure comes before all checks and leaves the request id unrecorded, so
            // the client can repeat the same request. With a count of 2, two uploads fail and the
            // third is processed.
            if (failuresLeft_ > 0) {
                --failuresLeft_;
                return {failureStatus_, error(0, "Failing as asked")};
            }
        }
        // cpp-httplib hands the handler the inflated body of a gzip request; the signed bytes
        // are those the client sent, made again with the client's compressor settings.
        if (request.get_header_value("Content-Encoding") != "gzip") {
            return {422, error(102, "The body is not gzip data")};
        }
        const auto compressed = gzip(request.body);
        // The client has to sign the same host and port that it sends in Host. An https address
        // matches too, since wicketSignature rewrites it to http.
        const std::string url = "http://" + request.get_header_value("Host") + request.path;
        const std::string expected =
            compressed
                ? wicketSignature(url, *compressed, request.get_header_value("Wicket-Timestamp"),
                                  requestId, wicketKey_)
                : std::string();
        const std::string given = request.get_header_value("Wicket-Signature");
        // The sizes must be compared first, because CRYPTO_memcmp reads expected.size() bytes from
        // both sides. An empty expected value means compression failed, and is refused.
        if (requestId.empty() || expected.empty() || given.size() != expected.size() ||
            CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0) {
            const std::scoped_lock lock(lock_);
            ++signatureFailures_;
            return {400, error(603, "Invalid Wicket signature")};
        }
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            return {422, error(102, "The body is not a JSON object")};
        }
        if (!body.contains("events") || !body["events"].is_array()) {
            return {422, error(100, "events")};
        }
        double lastEventTimestamp = 0;
        // The whole batch is checked before anything is kept, so one bad event leaves no trace of
        // the others and does not use up the request id.
        for (const auto& event : body["events"]) {
            if (!event.is_object() || !event.contains("id") || !event["id"].is_string() ||
                !event.contains("type") || !event["type"].is_string()) {
                return {422, error(101, "An event needs a text id and type")};
            }
            if (event.contains("timestamp") && event["timestamp"].is_number()) {
                lastEventTimestamp = std::max(lastEventTimestamp, event["timestamp"].get<double>());
            }
        }
        const std::scoped_lock lock(lock_);
        // Testing and recording the id in one step under the lock lets just one of two
        // simultaneous uploads with the same id through.
        if (!requestIds_.insert(requestId).second) {
            return {400, error(601, "Replay")};
        }
        ++signedBatches_;
        for (const auto& event : body["events"]) {
            // The first event with an id wins, within a batch and across batches: ids a, b, a keep
            // two events. Repeats are skipped silently and the reply is still 200.
            if (eventIds_.insert(event["id"].get<std::string>()).second) {
                events_.push_back(event);
            }
        }
        const double now = nowSince1970();
        // Received at 105 with a request_timestamp of 100, the delta is 5 seconds; without a
        // numeric timestamp it is 0.
        const double sent =
            body.contains("request_timestamp") && body["request_timestamp"].is_number()
                ? body["request_timestamp"].get<double>()
                : now;
        return {200, {{"delta", now - sent}, {"last_event_timestamp", lastEventTimestamp}}};
    }();
    const std::scoped_lock lock(lock_);
    requests_.push_back({{"status", reply.status}, {"request_id", requestId}});
    return reply;
}

} // namespace tools
