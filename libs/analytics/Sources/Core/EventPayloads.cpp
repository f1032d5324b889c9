/*
 * Turns the typed payloads into the JSON data of stored events. Each eventData builds the object
 * for one kind, and the install and session payloads wrap theirs in eventFields, which adds id,
 * time, user and, when known, the storefront. A missing optional value becomes an explicit null in
 * most places, but the old versions of an install and the storefront are left out instead, so a
 * reader of the data has to tell a null from an absent key.
 */
#include "libs/analytics/Sources/Core/EventPayloads.hpp"

#include "libs/foundation/DictionaryHelpers.hpp"

#include <limits>

namespace vesko {
namespace {

using tamblin::JSONValue;

// The orNull overloads keep a key present when its value is missing: an empty optional gives null,
// while 0.0 or an empty string is still written as a value.
JSONValue orNull(const std::optional<double>& value) {
    return value ? JSONValue::double_(*value) : JSONValue::null();
}
JSONValue orNull(const std::optional<std::string>& value) {
    return value ? JSONValue::string(*value) : JSONValue::null();
}
JSONValue orNull(const std::optional<sys::UUID>& value) {
    return value ? JSONValue::string(value->uuidString()) : JSONValue::null();
}

// Keeps the order and any duplicates; an empty list gives an empty array, not null.
JSONValue::Array texts(const std::vector<std::string>& values) {
    JSONValue::Array array;
    array.reserve(values.size());
    for (const std::string& value : values) {
        array.push_back(JSONValue::string(value));
    }
    return array;
}

// Without a storefront the data passes through untouched, so neither storefront key appears. With
// one, both keys are added together at the top level, beside the event's own.
JSONValue::Object withStorefront(JSONValue::Object data,
                                 const std::optional<Storefront>& storefront) {
    if (!storefront) {
        return data;
    }
    return tamblin::mergingDictionaries(
        JSONValue::Object{{"storefront_id", JSONValue::string(storefront->identifier)},
                          {"storefront_country_code", JSONValue::string(storefront->countryCode)}},
        std::move(data));
}

} // namespace

JSONValue::Object InstallPayload::eventData() const {
    JSONValue::Object data{
        {"installed_before_vesko", JSONValue::bool_(installedBeforeVesko)},
        {"keychain_id_status", JSONValue::string(std::string(keychainStatus.rawValue()))},
        {"userdefault_id_status", JSONValue::string(std::string(userdefaultStatus.rawValue()))},
        {"new_app_version", JSONValue::string(newAppVersion)},
        {"document_directory_creation_timestamp", orNull(documentDirectoryCreationTimestamp)},
    };
    // The old versions are added only when known. An install with neither has no
    // old_bundle_version or old_app_version key, whereas an unknown document directory time above
    // is written as null.
    if (oldBundleVersion) {
        data.emplace("old_bundle_version", JSONValue::string(*oldBundleVersion));
    }
    if (oldAppVersion) {
        data.emplace("old_app_version", JSONValue::string(*oldAppVersion));
    }
    return data;
}

// The id and time come from the payload itself; the user is taken over by move, so the caller's
// copy is spent.
EventFields InstallPayload::eventFields(User user,
                                        const std::optional<Storefront>& storefront) const {
    return EventFields{id.uuidString(), timestamp, std::nullopt, std::move(user),
                       withStorefront(eventData(), storefront)};
}

JSONValue::Object SessionEndPayload::eventData() const {
    JSONValue::Object data{
        {"subtype", JSONValue::string("session_end")},
        {"session_start_id", JSONValue::string(sessionStartId.uuidString())},
        {"crashed", JSONValue::bool_(crashed)},
        {"duration", JSONValue::double_(duration)},
    };
    // This loop has to follow the built-in entries, because emplace leaves an existing key alone.
    // Session data with "duration" and "level" adds only "level", and the measured duration stays.
    for (const auto& [key, value] : sessionData) {
        data.emplace(key, value); // keeps the library's value on a clash
    }
    return data;
}

// An end carries its full data, while a start is described by its subtype alone; its id and time
// travel in the event fields instead.
JSONValue::Object SessionSubtype::eventData() const {
    if (const auto* end = std::get_if<SessionEndPayload>(&value)) {
        return end->eventData();
    }
    return JSONValue::Object{{"subtype", JSONValue::string("session_start")}};
}

EventFields SessionSubtype::eventFields(User user,
                                        const std::optional<Storefront>& storefront) const {
    // The empty id and zero time are placeholders that one of the two branches below replaces. The
    // data and storefront part is the same for both subtypes.
    EventFields fields{
        {}, 0, std::nullopt, std::move(user), withStorefront(eventData(), storefront)};
    // An end event is stamped with the session's end time and its own id; the session it closes is
    // named by session_start_id in the data. A start event uses the start date.
    if (const auto* end = std::get_if<SessionEndPayload>(&value)) {
        fields.id = end->id.uuidString();
        fields.timestamp = end->sessionEndTimestamp;
    } else {
        const auto& start = std::get<SessionStartPayload>(value);
        fields.id = start.id.uuidString();
        fields.timestamp = start.sessionStartDate;
    }
    return fields;
}

JSONValue::Object UserActionPayload::eventData() const {
    // Built entry by entry: the values of a braced list would be copied once more, and the
    // caller's information is the largest part of every user action.
    JSONValue::Object data;
    data.emplace("action_kind", JSONValue::string(actionKind));
    // The caller's information is nested under one key, so its names cannot clash with the entries
    // around it.
    data.emplace("action_info", JSONValue::object(actionInfo));
    data.emplace("seconds_from_session_start", orNull(secondsFromSessionStart));
    data.emplace("session_id", orNull(sessionId));
    data.emplace("process_id", JSONValue::string(processId.uuidString()));
    data.emplace("last_foreground_session_id", orNull(lastForegroundSessionId));
    data.emplace("is_background_event", JSONValue::bool_(isBackgroundEvent));
    return data;
}

// Custom data is merged at the top level, next to the session entries, not nested as in a user
// action. If it also holds "session_id", mergingDictionaries decides which value stays.
JSONValue::Object CustomEventPayload::eventData() const {
    return tamblin::mergingDictionaries(
        JSONValue::Object{{"seconds_from_session_start", orNull(secondsFromSessionStart)},
                          {"session_id", orNull(sessionId)}},
        customData);
}

// Carries the whole user info before and after the change, with the names of the updated and lost
// keys as separate lists.
JSONValue::Object UserInfoUpdatedPayload::eventData() const {
    return JSONValue::Object{
        {"old_user_info", JSONValue::object(oldUserInfo)},
        {"new_user_info", JSONValue::object(newUserInfo)},
        {"updated_keys", JSONValue::array(texts(updatedKeys))},
        {"lost_keys", JSONValue::array(texts(lostKeys))},
    };
}

JSONValue::Object DebugEventPayload::eventData() const {
    // A line number beyond the signed range cannot occur in a source file; clamp rather than
    // wrap should one be handed in.
    const auto lineNumber = static_cast<std::int64_t>(
        std::min<std::uint64_t>(line, std::numeric_limits<std::int64_t>::max()));
    // Domain, code, type and description are optional and appear as null when not set, as in the
    // refusal of a custom event name, which sets only the description.
    return JSONValue::Object{
        {"severity", JSONValue::string(std::string(severityText(severity)))},
        {"message", JSONValue::string(message)},
        {"category", JSONValue::string(category)},
        {"domain", orNull(domain)},
        {"code", orNull(code)},
        {"type", orNull(type)},
        {"description", orNull(description)},
        {"info", JSONValue::object(info)},
        {"file", JSONValue::string(file)},
        {"function", JSONValue::string(function)},
        {"line", JSONValue::int_(lineNumber)},
    };
}

} // namespace vesko
