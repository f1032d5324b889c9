// The diagnostics service client: fetching the setup response and uploading a batch of stored
// events. Both calls block the calling thread (the engine's operation queue) until they end;
// neither retries.
#pragma once

#include "libs/diagnostics/DebugEventWithMetadata.hpp"
#include "libs/diagnostics/Environment.hpp"
#include "libs/diagnostics/RequestExecutor.hpp"
#include "libs/diagnostics/SetupResponse.hpp"
#include "libs/storage/TorvChronel/TimeProvider.hpp"

#include <functional>
#include <string>
#include <vector>

namespace lurkwell {

struct LurkwellAPIManager {
    // The query of the setup request.
    struct SetupRequest {
        sys::UUID userID;
        std::string appVersion;
        // "user_id" and "app_version".
        RequestExecutor::QueryItems queryItems() const;
    };

    // The body of the ingestion request; shouldSample travels as the query flag
    // "should_sample".
    struct IngestionRequest {
        sys::UUID userID;
        double sentAt; // seconds since 1970
        std::vector<DebugEventWithMetadata> events;
        bool shouldSample;
        // {"payloads", "sent_at", "user_id"}: pretty-printed, keys sorted, "/" written "\/",
        // each event's own keys in snake case ("error_code", "created_at"), its info keys as
        // they are. Throws sys::EncodingError for a value JSON cannot hold.
        std::string uploadBody() const;
    };

    // Throws RequestExecutor::Error.
    std::function<DecodedSetupResponse()> setup;
    // Throws RequestExecutor::Error. An empty list succeeds without a request.
    std::function<void(const std::vector<DebugEventWithMetadata>& events, bool shouldSample)>
        sendEvents;

    // GET <base>/v1/public/setup/<setupAppID>?user_id=…&app_version=…, and
    // POST <base>/v2/public/apps/<eventsAppID>/events?should_sample=….
    static LurkwellAPIManager live(Environment environment, sys::UUID userID,
                                   std::string eventsAppID, std::string setupAppID,
                                   std::string appVersion, RequestExecutor executor,
                                   torvchronel::TimeProvider timeProvider);
};

// A record key in snake case: split before each upper-case letter that follows a lower-case
// one, joined with "_", all lower case ("errorCode" becomes "error_code").
std::string snakeCaseKey(std::string_view key);

} // namespace lurkwell
