/*
 * Turns each track call into one stored event. A track method first checks isEnabled_, then
 * gathers id, time, user and data, and passes them to one of the two store overloads, which both
 * end in addEvent on the storage. Install and session payloads build their own fields because they
 * also take the storefront; the other kinds supply data only or nothing. start must come first,
 * since it supplies the dependencies that all of this reads.
 */
#include "libs/analytics/Sources/Core/EventManager.hpp"

#include "libs/analytics/Sources/Core/UserInfo.hpp"
#include "system/runtime/Fatal.hpp"

namespace vesko {

void EventManagerImpl::start(EventManagerDependencies dependencies) {
    unwrappedDependencies_ = std::move(dependencies);
    // Raised last, so a track call that reads true finds the dependencies already in place.
    isEnabled_ = true;
}

const EventManagerDependencies& EventManagerImpl::dependencies() const {
    // Track methods return early before start and do not get here, but currentUser is public and
    // has no such check, so calling it too soon ends in this fatal error.
    if (!unwrappedDependencies_) {
        sys::fatal("Call start before using the event manager");
    }
    return *unwrappedDependencies_;
}

// Joins the stored user info, decoded through the userInfo_ cache, with the identifiers the
// provider holds at this moment. Nothing else is kept between calls, so each event gets a newly
// built user.
User EventManagerImpl::currentUser() const {
    const auto& deps = dependencies();
    User user;
    user.info = userinfo::userInfo(*deps.secretsStorage, userInfo_).data;
    // Both maps are ordered by name, so each entry goes at the end; the values are moved out of
    // the provider's fresh map.
    for (auto& [name, identifier] : deps.idProvider->allIDs()) {
        user.ids.emplace_hint(user.ids.end(), name, std::move(identifier.id));
    }
    return user;
}

// For events whose payload gives only id, time and data: the user is read here, when the event is
// stored. Callers check isEnabled_ first, because currentUser needs the dependencies.
void EventManagerImpl::store(EventType type, const std::string& id, double timestamp,
                             tamblin::JSONValue::Object data) {
    store(std::move(type),
          EventFields{id, timestamp, std::nullopt, currentUser(), std::move(data)});
}

// The last step for every event. The fields are taken by value so that the user and data can be
// moved into the stored event instead of copied.
void EventManagerImpl::store(EventType type, EventFields fields) {
    const auto& deps = dependencies();
    deps.storage->addEvent(StoredEvent(std::move(type), std::move(fields.id), fields.timestamp,
                                       std::nullopt, deps.torvID, std::move(fields.user),
                                       std::move(fields.data)));
}

void EventManagerImpl::trackInstall(const InstallPayload& payload) {
    if (!isEnabled_) {
        return;
    }
    // The user is read before the storefront provider is called, so a slow provider does not
    // change whose data the event carries.
    User user = currentUser();
    store(EventType::Case::install,
          payload.eventFields(std::move(user), dependencies().storefrontProvider()));
}

void EventManagerImpl::trackSession(const SessionSubtype& payload) {
    if (!isEnabled_) {
        return;
    }
    User user = currentUser();
    store(EventType::Case::session,
          payload.eventFields(std::move(user), dependencies().storefrontProvider()));
}

void EventManagerImpl::trackUserInfoUpdated(const UserInfoUpdatedPayload& payload) {
    if (isEnabled_) {
        store(EventType::Case::userInfoUpdated, payload.id.uuidString(), payload.timestamp,
              payload.eventData());
    }
}

void EventManagerImpl::trackUserAction(const UserActionPayload& payload) {
    if (isEnabled_) {
        store(EventType::Case::userAction, payload.id.uuidString(), payload.timestamp,
              payload.eventData());
    }
}

void EventManagerImpl::trackCustomEvent(const std::string& name,
                                        const CustomEventPayload& payload) {
    if (!isEnabled_) {
        return;
    }
    // A refused name, such as "Install", yields a debug event with that name in its info. It gets
    // a new id and time, and the caller's payload is not stored. trackDebugEvent stores directly
    // and never comes back here, so a refusal cannot loop.
    if (name.empty() || EventType::isReservedCustomName(name)) {
        const auto& deps = dependencies();
        DebugEventPayload refusal;
        refusal.severity = Severity::error;
        refusal.message = "InvalidCustomEventName";
        refusal.category = "vesko_automatic";
        refusal.description = "A custom event needs a name that is not empty and not one of "
                              "Session, ExperimentSegmentReceived or Install";
        refusal.info = {{"name", tamblin::JSONValue::string(name)}};
        refusal.file = __FILE__;
        refusal.function = __func__;
        refusal.line = __LINE__;
        refusal.id = deps.uuidGenerator();
        refusal.timestamp = deps.now().timeIntervalSince1970();
        trackDebugEvent(refusal);
        return;
    }
    store(EventType::custom(name), payload.id.uuidString(), payload.timestamp, payload.eventData());
}

void EventManagerImpl::trackDebugEvent(const DebugEventPayload& payload) {
    if (isEnabled_) {
        store(EventType::Case::debugEvent, payload.id.uuidString(), payload.timestamp,
              payload.eventData());
    }
}

void EventManagerImpl::trackExperimentSegmentsReceived() {
    if (!isEnabled_) {
        return;
    }
    // This event has no payload, so its id and time are made here and its data stays empty.
    User user = currentUser();
    const auto& deps = dependencies();
    const sys::UUID identifier = deps.uuidGenerator();
    const sys::Date date = deps.now();
    store(EventType::Case::experimentSegmentsReceived, EventFields{identifier.uuidString(),
                                                                   date.timeIntervalSince1970(),
                                                                   std::nullopt,
                                                                   std::move(user),
                                                                   {}});
}

} // namespace vesko
