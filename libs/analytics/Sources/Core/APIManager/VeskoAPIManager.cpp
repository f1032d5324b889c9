/*
 * Uploads a batch of events as a compressed, signed POST and works through the configured
 * endpoints until one accepts it. sendEvents picks the first endpoint and the fallbacks, send
 * builds the body and starts the request, and handleResult either calls send again with the next
 * fallback or ends the batch through its completion. Two server values in the key-value store and
 * the current endpoint carry over from one batch to the next; a mutex guards the endpoint. start
 * has to run first, because uploads read the dependencies it stores.
 */
#include "libs/analytics/Sources/Core/APIManager/VeskoAPIManager.hpp"

#include "libs/analytics/Sources/Core/APIManager/Gzip.hpp"
#include "libs/analytics/Sources/Core/APIManager/UploadReply.hpp"
#include "libs/analytics/Sources/Core/APIManager/Wicket.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/runtime/Fatal.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

namespace vesko {
namespace {

using namespace std::chrono_literals;

storages::KVStorageKey<double> deltaKey() {
    return storages::KVStorageKey<double>("delta");
}
storages::KVStorageKey<double> lastEventTimestampKey() {
    return storages::KVStorageKey<double>("last_event_timestamp");
}

// Used only when the streamed body could not be built. It refers to the caller's vector, which
// must outlive it.
struct ServerBody {
    std::optional<double> delta;
    std::optional<double> lastEventTimestamp;
    const std::vector<StoredEvent>& events;

    void encode(sys::Encoder& encoder) const {
        encoder.encodeIfPresent("delta", delta);
        encoder.encodeIfPresent("last_event_timestamp", lastEventTimestamp);
        encoder.encode("events", events);
    }
};

// The body's text, the encoder's for a ServerBody of the stamped events, written event by event
// straight into the gzip stream; nothing when an event holds a number that JSON cannot.
std::optional<sys::Data> compressedBody(const std::vector<StoredEvent>& events, double now,
                                        std::optional<double> delta,
                                        std::optional<double> lastEventTimestamp) {
    constexpr std::size_t pieceSize = 64 * 1024;
    if (!std::isfinite(now) || (delta && !std::isfinite(*delta)) ||
        (lastEventTimestamp && !std::isfinite(*lastEventTimestamp))) {
        return std::nullopt;
    }
    GzipStream gzip;
    // With delta 1.5, events a and b and no timestamp, the text is {"delta":1.5,"events":[a,b]}.
    // The events array is written even when empty, so delta can end with a comma and the timestamp
    // can begin with one.
    std::string text = "{";
    text.reserve(2 * pieceSize);
    if (delta) {
        text += "\"delta\":";
        sys::JSONEncoder::appendNumber(*delta, text);
        text += ',';
    }
    text += "\"events\":[";
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        // Pieces already compressed are dropped with the local stream; prepareBody then starts
        // over from the events.
        if (!events[i].writeJSONText(text, now)) {
            return std::nullopt;
        }
        if (text.size() >= pieceSize) {
            gzip.write(text);
            text.clear();
        }
    }
    text += ']';
    if (lastEventTimestamp) {
        text += ",\"last_event_timestamp\":";
        sys::JSONEncoder::appendNumber(*lastEventTimestamp, text);
    }
    text += '}';
    gzip.write(text);
    return gzip.finish();
}

void log(const std::string& line) {
    std::clog << line << '\n';
}

bool sameURL(const sys::URL& left, const sys::URL& right) {
    return left.absoluteString() == right.absoluteString();
}

// Collects only the key names of action_info, not their values, for the encoding error report. A
// missing entry, or one that is not an object, gives an empty array.
tamblin::JSONValue::Array actionInfoKeys(const StoredEvent& event) {
    tamblin::JSONValue::Array keys;
    const auto found = event.data.find("action_info");
    if (found != event.data.end()) {
        if (const auto* info = std::get_if<tamblin::JSONValue::Object>(&found->second.payload())) {
            for (const auto& [key, value] : *info) {
                keys.push_back(tamblin::JSONValue::string(key));
            }
        }
    }
    return keys;
}

} // namespace

void VeskoAPIManagerImpl::start(APIManagerDependencies dependencies) {
    const std::scoped_lock guard(endpointLock_);
    // Copied before the move below takes baseURL away. Calling start again puts the first choice
    // back to the base URL.
    currentEndpoint_ = dependencies.baseURL;
    unwrappedDependencies_ = std::move(dependencies);
}

// Reads without endpointLock_, so start must have finished before another thread uses the manager.
const APIManagerDependencies& VeskoAPIManagerImpl::dependencies() const {
    if (!unwrappedDependencies_) {
        sys::fatal("Call start before using the APIManager");
    }
    return *unwrappedDependencies_;
}

std::optional<double> VeskoAPIManagerImpl::delta() const {
    return dependencies().kvStorage->value(deltaKey());
}

std::optional<double> VeskoAPIManagerImpl::lastEventTimestamp() const {
    return dependencies().kvStorage->value(lastEventTimestampKey());
}

std::optional<sys::URL> VeskoAPIManagerImpl::currentEndpoint() const {
    const std::scoped_lock guard(endpointLock_);
    return currentEndpoint_;
}

// Both values are replaced together; a missing one removes its key, so the next body leaves that
// field out instead of echoing an old number.
void VeskoAPIManagerImpl::storeServerValues(std::optional<double> newDelta,
                                            std::optional<double> newLastEventTimestamp) {
    auto& store = *dependencies().kvStorage;
    if (newDelta) {
        store.setValue(*newDelta, deltaKey());
    } else {
        store.removeValue(deltaKey());
    }
    if (newLastEventTimestamp) {
        store.setValue(*newLastEventTimestamp, lastEventTimestampKey());
    } else {
        store.removeValue(lastEventTimestampKey());
    }
}

void VeskoAPIManagerImpl::sendEvents(std::vector<StoredEvent> events, UploadCompletion completion) {
    const auto& deps = dependencies();
    std::vector<sys::URL> candidates = deps.secondaryURLs;
    candidates.push_back(deps.baseURL);
    const sys::URL endpoint = currentEndpoint().value_or(deps.baseURL);
    std::vector<sys::URL> fallbacks;
    // With secondaries A and B, base C and current endpoint A, the fallbacks are B, C.
    // handleResult takes them from the back, so the order tried is A, C, B: the base URL comes
    // before the remaining secondaries, and those run last to first.
    for (const sys::URL& candidate : candidates) {
        const bool seen = std::ranges::any_of(
            fallbacks, [&](const sys::URL& url) { return sameURL(url, candidate); });
        if (!seen && !sameURL(candidate, endpoint)) {
            fallbacks.push_back(candidate);
        }
    }
    send(std::make_shared<const std::vector<StoredEvent>>(std::move(events)), endpoint,
         std::move(fallbacks), std::move(completion));
}

std::optional<sys::Data>
VeskoAPIManagerImpl::prepareBody(const std::vector<StoredEvent>& events, double now,
                                 std::optional<double> storedDelta,
                                 std::optional<double> storedLastEventTimestamp) const {
    try {
        // The usual path: events get their request time as they are written, with no stamped copy
        // of the batch.
        if (auto body = compressedBody(events, now, storedDelta, storedLastEventTimestamp)) {
            return body;
        }
    } catch (const GzipError& error) {
        throw gzipFailure(error);
    }
    // Some event holds a number that JSON cannot: find it, report it and leave it out.
    const sys::JSONEncoder encoder;
    std::vector<StoredEvent> stamped = events;
    for (StoredEvent& event : stamped) {
        event.requestTimestamp = now;
    }
    sys::Data json;
    try {
        json = encoder.encode(ServerBody{storedDelta, storedLastEventTimestamp, stamped});
    } catch (const sys::EncodingError&) {
        std::vector<StoredEvent> kept;
        for (StoredEvent& event : stamped) {
            try {
                (void)encoder.encode(event);
                // Moved only after the trial encoding succeeds, so the handler below still has the
                // intact event to report.
                kept.push_back(std::move(event));
            } catch (const sys::EncodingError& error) {
                tamblin::JSONValue::Array path;
                for (const sys::CodingKey& step : error.codingPath()) {
                    path.push_back(tamblin::JSONValue::string(step.stringValue));
                }
                dependencies().lurkwell.track(
                    lurkwell::DebugEvent(
                        lurkwell::DebugEvent::Severity::error, {"json_encoding_error"},
                        "Received an event with a value which isn\u2019t encodable as a JSON "
                        "array or JSON object",
                        std::nullopt,
                        {{"event_info_keys", tamblin::JSONValue::array(actionInfoKeys(event))},
                         {"debug_description", error.debugDescription()},
                         {"error_coding_path", tamblin::JSONValue::array(std::move(path))}}),
                    __FILE__, "prepareBody(events:now:delta:lastEventTimestamp:)", __LINE__);
            }
        }
        // Three events with one bad leave two to send; with none left there is no body, which send
        // treats as a finished batch.
        if (kept.empty()) {
            return std::nullopt;
        }
        try {
            // Can still fail though each kept event passed alone, because the body adds delta and
            // the last event timestamp.
            json = encoder.encode(ServerBody{storedDelta, storedLastEventTimestamp, kept});
        } catch (const sys::EncodingError& error) {
            throw UploadError{std::string("The batch could not be encoded: ") +
                              error.debugDescription()};
        }
    }
    try {
        return gzipCompress(
            std::string_view(reinterpret_cast<const char*>(json.data()), json.size()));
    } catch (const GzipError& error) {
        throw gzipFailure(error);
    }
}

UploadError VeskoAPIManagerImpl::gzipFailure(const GzipError& error) const {
    dependencies().lurkwell.track(
        lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::error, {"gzip_error"},
                             "Could not gzip the JSON encoded data", std::nullopt,
                             {{"error_message", std::string(error.what())}}),
        __FILE__, "prepareBody(events:now:delta:lastEventTimestamp:)", __LINE__);
    return UploadError{std::string("Could not gzip the JSON encoded data")};
}

void VeskoAPIManagerImpl::send(std::shared_ptr<const std::vector<StoredEvent>> events,
                               const sys::URL& url, std::vector<sys::URL> fallbackURLs,
                               UploadCompletion completion) {
    const auto& deps = dependencies();
    // Read anew for each attempt: a fallback gets a freshly stamped, compressed and signed body.
    // The batch itself stays unchanged, so an event that cannot be encoded is reported again at
    // each endpoint tried.
    const double now = deps.now().timeIntervalSince1970();
    std::optional<sys::Data> body;
    try {
        body = prepareBody(*events, now, delta(), lastEventTimestamp());
    } catch (const UploadError& error) {
        // A failure to build the body skips the fallbacks, since the endpoint plays no part in it,
        // and leaves the stored server values alone.
        completion(*events, false, error);
        return;
    }
    if (!body) {
        // Counts as success although nothing was sent: no event here could be encoded, so there is
        // nothing to put in a request.
        completion(*events, true, std::nullopt);
        return;
    }
    const sys::UUID requestId = deps.uuidGenerator();
    const sys::Date signingTime = deps.now();

    sys::net::UrlRequest request(url, sys::net::CachePolicy::useProtocolCachePolicy, 60s);
    request.httpMethod = "POST";
    request.headers.set("Content-Type", "application/json");
    request.headers.set("Content-Encoding", "gzip");
    request.headers.set("Torv-Id", deps.torvID);
    request.headers.set("Vesko-Client-ID", deps.clientId);
    request.headers.set("Vesko-Tester", deps.isTestEnvironment ? "true" : "false");
    request.headers.set("Vesko-Version", deps.veskoVersion);
    // The headers are computed from the compressed body, so this has to come before httpBody takes
    // it over by move.
    for (const auto& [name, value] :
         wicket::wicketHeaders(url, body, signingTime, requestId, deps.wicketKey)) {
        request.headers.set(name, value);
    }
    request.httpBody = std::move(body);

    // A pending request does not keep the manager alive through this pointer. The manager must be
    // owned by a shared_ptr, or the pointer is empty and every reply ends in the branch below.
    std::weak_ptr<VeskoAPIManagerImpl> weak = weak_from_this();
    auto task = deps.urlSession.dataTask(
        std::move(request),
        [weak, events, fallbackURLs = std::move(fallbackURLs),
         completion](std::optional<sys::Data> data, std::optional<VeskoURLResponse> response,
                     std::optional<VeskoTransportError> error) mutable {
            auto self = weak.lock();
            if (!self) {
                // The completion still runs, as a failure, even if the server accepted the batch.
                completion(*events, false, UploadError{std::string("The upload client is gone")});
                return;
            }
            self->handleResult(events, std::move(fallbackURLs), completion, std::move(data),
                               std::move(response), std::move(error));
        });
    task.resume();
}

void VeskoAPIManagerImpl::handleResult(std::shared_ptr<const std::vector<StoredEvent>> events,
                                       std::vector<sys::URL> fallbackURLs,
                                       const UploadCompletion& completion,
                                       std::optional<sys::Data> body,
                                       std::optional<VeskoURLResponse> response,
                                       std::optional<VeskoTransportError> error) {
    const bool isHttp = response && response->statusCode;
    const bool succeeded =
        !error && isHttp && *response->statusCode >= 200 && *response->statusCode <= 299;
    // Any failure moves on while fallbacks remain, a 422 refusal included. Logging the failure,
    // clearing the stored values and calling the completion wait for the last endpoint, so a retry
    // reads the same stored values unless another batch changed them.
    if (!succeeded && !fallbackURLs.empty()) {
        const sys::URL next = fallbackURLs.back();
        fallbackURLs.pop_back();
        send(std::move(events), next, std::move(fallbackURLs), completion);
        return;
    }
    if (error) {
        log("[VESKO] Error detected: " + error->description);
        storeServerValues(std::nullopt, std::nullopt);
        completion(*events, false, UploadError{error->description});
        return;
    }
    if (!isHttp) {
        log("[VESKO] Error detected: the reply is not an HTTP response");
        storeServerValues(std::nullopt, std::nullopt);
        completion(*events, false, UploadError{std::string("The reply is not an HTTP response")});
        return;
    }
    if (!succeeded) {
        // The status is present here: the branches above have returned for a transport error and
        // for a reply without a status.
        const ServerError serverError = ServerError::from(*response->statusCode, body);
        log("[VESKO] Server Error: " + serverError.displayText());
        storeServerValues(std::nullopt, std::nullopt);
        completion(*events, false, UploadError{serverError});
        return;
    }
    log("[VESKO] Events sent successfully to vesko");
    // The endpoint moves only to a URL that is one of the configured ones; a redirect elsewhere
    // never becomes the first choice of the next batch.
    const auto& deps = dependencies();
    // After C fails and B accepts, a response URL equal to B makes B the first choice for the next
    // batch. A URL that matches none of the candidates leaves the endpoint as it was.
    if (response->url) {
        std::vector<sys::URL> candidates = deps.secondaryURLs;
        candidates.push_back(deps.baseURL);
        for (const sys::URL& candidate : candidates) {
            if (sameURL(candidate, *response->url)) {
                const std::scoped_lock guard(endpointLock_);
                currentEndpoint_ = candidate;
            }
        }
    }
    std::optional<UploadReply> decoded;
    // An empty or unreadable reply does not undo the success; it only clears the stored values.
    if (body && !body->empty()) {
        try {
            decoded = sys::JSONDecoder().decode<UploadReply>(*body);
        } catch (const sys::DecodingError& decodingError) {
            log(decodingError.what());
        }
    }
    // Stored before the completion, so the next batch carries the new values.
    if (decoded) {
        storeServerValues(decoded->delta, decoded->lastEventTimestamp);
    } else {
        storeServerValues(std::nullopt, std::nullopt);
    }
    completion(*events, true, std::nullopt);
}

} // namespace vesko
