// The payloads that producers fill for each kind of event: the event's id, its time and its data
// object, key by key.
#pragma once

#include "libs/analytics/Severity.hpp"
#include "libs/analytics/Sources/Core/StoredEvent.hpp"
#include "libs/analytics/Sources/Core/Storefront.hpp"
#include "libs/storage/TorvPortello/PortelloId.hpp"
#include "system/foundation/UUID.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vesko {

// What a payload decides of its stored event; the event manager adds the type and the app.
struct EventFields {
    // The install event's id is drawn in InstallManagerImpl::start and handed over through the
    // payload, so it exists before the event manager sees the event.
    std::string id;
    double timestamp = 0;
    std::optional<double> requestTimestamp;
    User user;
    tamblin::JSONValue::Object data;
};

// InstallManagerImpl::start fills this with the versions and first-install facts as they stood
// before it writes the new record. Filled after that write, old and new version would be the same.
struct InstallPayload {
    using CreationType = torvportello::Portello::Id::CreationType;

    bool installedBeforeVesko = false;
    // Both statuses come from the creation field of the ids the provider returns. Two readFromFile
    // values together with an unchanged app version produce no payload at all, so an install event
    // differs in at least one of the three.
    CreationType keychainStatus = CreationType::notApplicable;
    CreationType userdefaultStatus = CreationType::notApplicable;
    // Empty when neither stored record has a bundle version, as after a migration from the legacy
    // dictionary, which supplies none.
    std::optional<std::string> oldBundleVersion;
    // Falls back to the app version in the legacy user info when both stored records lack one. It
    // stays empty only if that is missing too.
    std::optional<std::string> oldAppVersion;
    std::string newAppVersion;
    // Seconds since 1970; empty when the folder, its attributes or its creation date cannot be
    // had.
    std::optional<double> documentDirectoryCreationTimestamp;
    sys::UUID id;
    double timestamp = 0;

    tamblin::JSONValue::Object eventData() const;
    EventFields eventFields(User user, const std::optional<Storefront>& storefront) const;

    // Compares every field, id and timestamp included, so two payloads built for the same install
    // with fresh ids are unequal.
    friend bool operator==(const InstallPayload&, const InstallPayload&) = default;
};

struct SessionStartPayload {
    sys::UUID id;
    double sessionStartDate = 0;
};

struct SessionEndPayload {
    sys::UUID sessionStartId;
    bool crashed = false;
    double duration = 0;
    tamblin::JSONValue::Object sessionData;
    sys::UUID id;
    double sessionEndTimestamp = 0;

    // The library's four keys win over session data of the same name.
    tamblin::JSONValue::Object eventData() const;
};

struct SessionSubtype {
    // A default-constructed value holds a SessionStartPayload, because that is the first
    // alternative; reordering the types would change this.
    std::variant<SessionStartPayload, SessionEndPayload> value;

    tamblin::JSONValue::Object eventData() const;
    EventFields eventFields(User user, const std::optional<Storefront>& storefront) const;
};

struct UserActionPayload {
    std::string actionKind;
    tamblin::JSONValue::Object actionInfo;
    // Empty is distinct from 0, which would mean an action at the very start of the session.
    std::optional<double> secondsFromSessionStart;
    std::optional<sys::UUID> sessionId;
    sys::UUID processId;
    std::optional<sys::UUID> lastForegroundSessionId;
    bool isBackgroundEvent = false;
    sys::UUID id;
    double timestamp = 0;

    tamblin::JSONValue::Object eventData() const;
};

struct CustomEventPayload {
    tamblin::JSONValue::Object customData;
    sys::UUID id;
    double timestamp = 0;
    std::optional<sys::UUID> sessionId;
    std::optional<double> secondsFromSessionStart;

    // The caller's data with "seconds_from_session_start" and "session_id" set over it.
    tamblin::JSONValue::Object eventData() const;
};

struct UserInfoUpdatedPayload {
    tamblin::JSONValue::Object oldUserInfo;
    tamblin::JSONValue::Object newUserInfo;
    std::vector<std::string> updatedKeys;
    std::vector<std::string> lostKeys;
    sys::UUID id;
    double timestamp = 0;

    tamblin::JSONValue::Object eventData() const;
};

struct DebugEventPayload {
    Severity severity = Severity::debug;
    std::string message;
    std::string category;
    std::optional<std::string> domain;
    std::optional<std::string> code;
    std::optional<std::string> type;
    std::optional<std::string> description;
    tamblin::JSONValue::Object info;
    std::string file;
    std::string function;
    std::uint64_t line = 0;
    sys::UUID id;
    double timestamp = 0;

    tamblin::JSONValue::Object eventData() const;
};

} // namespace vesko
