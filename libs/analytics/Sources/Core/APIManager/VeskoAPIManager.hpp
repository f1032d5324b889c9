// The analytics upload client: one batch of stored events as one gzip-compressed, signed POST,
// with immediate failover across the configured endpoints and the server's "delta" and
// "last_event_timestamp" echoed in the next body.
#pragma once

#include "libs/analytics/Sources/Core/APIManager/Gzip.hpp"
#include "libs/analytics/Sources/Core/APIManager/ServerError.hpp"
#include "libs/analytics/Sources/Core/StoredEvent.hpp"
#include "libs/analytics/Sources/Core/VeskoURLSession.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/storage/Storages/KVStorage.hpp"
#include "system/foundation/Date.hpp"
#include "system/foundation/URL.hpp"
#include "system/foundation/UUID.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vesko {

struct APIManagerDependencies {
    sys::URL baseURL;
    std::vector<sys::URL> secondaryURLs;
    VeskoURLSession urlSession;
    std::shared_ptr<storages::KVStorage> kvStorage;
    bool isTestEnvironment = true;
    std::string torvID;
    std::string veskoVersion;
    // The signing key of the app's configuration: used only as the HMAC key, never logged,
    // stored or sent.
    std::string wicketKey;
    std::string clientId;
    lurkwell::Lurkwell lurkwell;
    std::function<sys::Date()> now = [] { return sys::Date::now(); };
    std::function<sys::UUID()> uuidGenerator = [] { return sys::UUID(); };
};

// Called once per batch: the whole batch, whether it went through, and why not.
using UploadCompletion = std::function<void(const std::vector<StoredEvent>& events, bool success,
                                            const std::optional<UploadError>& error)>;

class VeskoAPIManager {
public:
    virtual ~VeskoAPIManager() = default;
    virtual void start(APIManagerDependencies dependencies) = 0;
    virtual void sendEvents(std::vector<StoredEvent> events, UploadCompletion completion) = 0;
};

class VeskoAPIManagerImpl : public VeskoAPIManager,
                            public std::enable_shared_from_this<VeskoAPIManagerImpl> {
public:
    void start(APIManagerDependencies dependencies) override;
    void sendEvents(std::vector<StoredEvent> events, UploadCompletion completion) override;

    // The compressed body, or nothing when none can be built. An event that cannot be encoded
    // is left out and reported; a batch none of whose events can be encoded gives nothing.
    // Compression and other failures are thrown as UploadError: the batch is kept.
    std::optional<sys::Data> prepareBody(const std::vector<StoredEvent>& events, double now,
                                         std::optional<double> delta,
                                         std::optional<double> lastEventTimestamp) const;

    std::optional<double> delta() const;
    std::optional<double> lastEventTimestamp() const;
    std::optional<sys::URL> currentEndpoint() const;

private:
    // Reports the failure and gives the error that keeps the batch.
    UploadError gzipFailure(const GzipError& error) const;
    const APIManagerDependencies& dependencies() const;
    void send(std::shared_ptr<const std::vector<StoredEvent>> events, const sys::URL& url,
              std::vector<sys::URL> fallbackURLs, UploadCompletion completion);
    void handleResult(std::shared_ptr<const std::vector<StoredEvent>> events,
                      std::vector<sys::URL> fallbackURLs, const UploadCompletion& completion,
                      std::optional<sys::Data> body, std::optional<VeskoURLResponse> response,
                      std::optional<VeskoTransportError> error);
    void storeServerValues(std::optional<double> delta, std::optional<double> lastEventTimestamp);

    std::optional<APIManagerDependencies> unwrappedDependencies_;
    mutable std::mutex endpointLock_;
    std::optional<sys::URL> currentEndpoint_;
};

} // namespace vesko
