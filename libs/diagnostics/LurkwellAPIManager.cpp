/*
 * Turns setup and event uploads into HTTP calls made through a RequestExecutor. The live manager
 * is two closures that capture the addresses, the user id and the executor, so the environment is
 * consulted only once, when the manager is made. Setup decodes its reply, while the upload ignores
 * the reply and builds its JSON body only when the executor asks for it.
 */
#include "libs/diagnostics/LurkwellAPIManager.hpp"

#include "system/foundation/JSONDecoder.hpp"

#include <cctype>

namespace lurkwell {

// An underscore goes only between a lower-case letter and a capital, judged on the original key:
// "createdAt" gives "created_at" and "userID" gives "user_id", as the D follows a capital. A
// capital after a digit gets none: "v2Key" gives "v2key".
std::string snakeCaseKey(std::string_view key) {
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The <cctype> functions are undefined for negative values, which a plain char may hold.
        const auto c = static_cast<unsigned char>(key[i]);
        if (std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(key[i - 1]))) {
            out += '_';
        }
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

RequestExecutor::QueryItems LurkwellAPIManager::SetupRequest::queryItems() const {
    return {{"user_id", userID.uuidString()}, {"app_version", appVersion}};
}

std::string LurkwellAPIManager::IngestionRequest::uploadBody() const {
    sys::JSONNode payloads = sys::JSONNode::array();
    for (const DebugEventWithMetadata& event : events) {
        sys::JSONNode record;
        sys::Encoder(record).encode(event);
        sys::JSONNode converted = sys::JSONNode::object();
        // Only the event's top-level keys are renamed; keys nested inside the values keep their
        // spelling.
        for (auto& [key, value] : record.items()) {
            converted[snakeCaseKey(key)] = std::move(value);
        }
        payloads.push_back(std::move(converted));
    }
    sys::JSONNode body = sys::JSONNode::object();
    body["payloads"] = std::move(payloads);
    sys::Encoder(body["sent_at"]).encode(sentAt);
    body["user_id"] = userID.uuidString();
    // With the replace handler, invalid UTF-8 in an event becomes a replacement character instead
    // of an exception that would lose the whole batch.
    const std::string text = body.dump(2, ' ', false, sys::JSONNode::error_handler_t::replace);
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '/') {
            // "a/b" is sent as "a\/b", which a JSON parser reads back as the same string.
            escaped += "\\/"; // outside strings JSON text never holds "/"
        } else {
            escaped += c;
        }
    }
    return escaped;
}

LurkwellAPIManager LurkwellAPIManager::live(Environment environment, sys::UUID userID,
                                            std::string eventsAppID, std::string setupAppID,
                                            std::string appVersion, RequestExecutor executor,
                                            torvchronel::TimeProvider timeProvider) {
    const sys::URL base = environment.baseURL();
    const sys::URL setupURL = base.appendingPathComponent("/v1/public/setup/" + setupAppID);
    const sys::URL eventsURL =
        base.appendingPathComponent("/v2/public/apps/" + eventsAppID + "/events");
    return LurkwellAPIManager{
        [executor, setupURL, request = SetupRequest{userID, appVersion}] {
            // Outside the try, so the executor's own errors pass through unchanged and only
            // decoding errors become decodingFailed.
            const sys::Data reply = executor.syncExecute(setupURL, RequestExecutor::HTTPMethod::get,
                                                         request.queryItems());
            try {
                return sys::JSONDecoder().decode<DecodedSetupResponse>(
                    std::string_view(reinterpret_cast<const char*>(reply.data()), reply.size()));
            } catch (const std::exception& error) {
                throw RequestExecutor::Error::decodingFailed(error.what());
            }
        },
        [executor, eventsURL, userID,
         timeProvider](const std::vector<DebugEventWithMetadata>& events, bool shouldSample) {
            // An empty batch returns without any request.
            if (events.empty()) {
                return;
            }
            // Shared, so that copies of the body closure refer to one request. The sending time is
            // taken here, so a body built later or more than once carries the same sent_at.
            auto request = std::make_shared<IngestionRequest>(IngestionRequest{
                userID, timeProvider.time().timeIntervalSince1970(), events, shouldSample});
            executor.syncExecute(eventsURL, RequestExecutor::HTTPMethod::post,
                                 {{"should_sample", shouldSample ? "true" : "false"}},
                                 [request] { return request->uploadBody(); });
        },
    };
}

} // namespace lurkwell
