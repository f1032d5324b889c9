// Where analytics events are made: a producer's payload becomes a stored event with the current
// user and the app's identifier, handed to the pending-event storage.
#pragma once

#include "libs/analytics/Sources/Core/DecodedCache.hpp"
#include "libs/analytics/Sources/Core/EventPayloads.hpp"
#include "libs/analytics/Sources/Core/EventStorage.hpp"
#include "libs/analytics/Sources/Core/Storefront.hpp"
#include "libs/analytics/Sources/Core/UserInfo.hpp"
#include "libs/storage/Storages/SecretsStorage.hpp"
#include "libs/storage/TorvPortello/PortelloManager.hpp"
#include "system/foundation/Date.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vesko {

struct EventManagerDependencies {
    std::shared_ptr<EventStorage> storage;
    std::shared_ptr<torvportello::PortelloManager> idProvider;
    std::shared_ptr<storages::SecretsStorage> secretsStorage;
    std::string torvID;
    std::function<sys::Date()> now;
    std::function<sys::UUID()> uuidGenerator;
    StorefrontProvider storefrontProvider;
};

class EventManager {
public:
    virtual ~EventManager() = default;
    virtual void start(EventManagerDependencies dependencies) = 0;
    virtual void trackInstall(const InstallPayload& payload) = 0;
    virtual void trackSession(const SessionSubtype& payload) = 0;
    virtual void trackUserInfoUpdated(const UserInfoUpdatedPayload& payload) = 0;
    virtual void trackUserAction(const UserActionPayload& payload) = 0;
    virtual void trackCustomEvent(const std::string& name, const CustomEventPayload& payload) = 0;
    virtual void trackDebugEvent(const DebugEventPayload& payload) = 0;
    virtual void trackExperimentSegmentsReceived() = 0;
};

// Track calls before start are dropped. Start is meant to happen once, before the manager is
// shared with other threads.
class EventManagerImpl : public EventManager {
public:
    void start(EventManagerDependencies dependencies) override;
    void trackInstall(const InstallPayload& payload) override;
    void trackSession(const SessionSubtype& payload) override;
    void trackUserInfoUpdated(const UserInfoUpdatedPayload& payload) override;
    void trackUserAction(const UserActionPayload& payload) override;
    // An empty name, or the name of a built-in kind, is no custom event: the event is refused
    // and a debug event names the refused name instead.
    void trackCustomEvent(const std::string& name, const CustomEventPayload& payload) override;
    void trackDebugEvent(const DebugEventPayload& payload) override;
    void trackExperimentSegmentsReceived() override;

    User currentUser() const;

private:
    const EventManagerDependencies& dependencies() const;
    void store(EventType type, const std::string& id, double timestamp,
               tamblin::JSONValue::Object data);
    void store(EventType type, EventFields fields);

    std::optional<EventManagerDependencies> unwrappedDependencies_;
    std::atomic<bool> isEnabled_ = false;
    // The stored user info as last decoded: every event reads the stored bytes but decodes them
    // only after they changed.
    mutable DecodedCache<UserInfo> userInfo_;
};

} // namespace vesko
