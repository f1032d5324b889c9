/*
 * Turns event types, users and whole events into JSON and back. Reading goes through a decoder,
 * and an empty event type is refused there. Writing has two routes that must give the same text:
 * encode hands the keys to an encoder, while writeJSONText appends straight to a string, the
 * event's version calling the user's for the nested object. An event type travels as plain text,
 * with one table serving both directions. A change to a field has to be made in the decoder and in
 * both writing routes.
 */
#include "libs/analytics/Sources/Core/StoredEvent.hpp"

#include "system/foundation/JSONEncoder.hpp"
#include "system/runtime/Fatal.hpp"

#include <array>
#include <cmath>
#include <utility>

namespace vesko {
namespace {

// Each text and each case appears once, so a lookup from either side has one answer. A built-in
// case without a row here would get an empty text from text().
constexpr std::array<std::pair<std::string_view, EventType::Case>, 6> knownTexts{{
    {"Session", EventType::Case::session},
    {"ExperimentSegmentReceived", EventType::Case::experimentSegmentsReceived},
    {"Install", EventType::Case::install},
    {"UserAction", EventType::Case::userAction},
    {"UserInfoUpdated", EventType::Case::userInfoUpdated},
    {"DebugEvent", EventType::Case::debugEvent},
}};

} // namespace

bool EventType::isReservedCustomName(std::string_view name) {
    // The comparison is exact, so "session" is allowed. The other three built-in texts are allowed
    // too: a custom "UserAction" reads back as the built-in case, and the two still compare equal
    // because equality goes by text.
    return name == "Session" || name == "ExperimentSegmentReceived" || name == "Install";
}

std::optional<EventType> EventType::fromText(std::string_view text) {
    for (const auto& [known, value] : knownTexts) {
        if (text == known) {
            return EventType(value);
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    return custom(std::string(text));
}

std::string EventType::text() const {
    if (case_ == Case::custom) {
        if (isReservedCustomName(name_)) {
            sys::fatal("You cannot use " + name_ + " as a name for a custom event.");
        }
        return name_;
    }
    for (const auto& [known, value] : knownTexts) {
        if (value == case_) {
            return std::string(known);
        }
    }
    return name_;
}

// The type starts as custom only because the member needs a value before the text is read. The
// parsed type then replaces it whole, so "Install" ends as the built-in case.
EventType::EventType(const sys::Decoder& decoder)
    : case_(Case::custom) {
    const auto text = decoder.decode<std::string>();
    auto parsed = fromText(text);
    if (!parsed) {
        throw decoder.dataCorrupted("An event type needs a non-empty text");
    }
    *this = std::move(*parsed);
}

User::User(const sys::Decoder& decoder)
    : info(decoder.decode<tamblin::JSONValue::Object>("info"))
    , ids(decoder.decode<std::map<std::string, std::string>>("ids")) {}

void User::encode(sys::Encoder& encoder) const {
    encoder.encode("info", info);
    encoder.encode("ids", ids);
}

// Here ids comes before info because the keys go out in byte order. On false the text in out is
// cut off midway, so the caller has to discard it.
bool User::writeJSONText(std::string& out) const {
    out += "{\"ids\":{";
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        if (it != ids.begin()) {
            out += ',';
        }
        sys::JSONEncoder::appendText(it->first, out);
        out += ':';
        sys::JSONEncoder::appendText(it->second, out);
    }
    out += "},\"info\":";
    if (!tamblin::JSONValue::writeJSONText(info, out)) {
        return false;
    }
    out += '}';
    return true;
}

StoredEvent::StoredEvent(const sys::Decoder& decoder)
    : type(decoder.decode<EventType>("type"))
    , id(decoder.decode<std::string>("id"))
    , timestamp(decoder.decode<double>("timestamp"))
    , requestTimestamp(decoder.decodeIfPresent<double>("request_timestamp"))
    , app(decoder.decode<std::string>("app"))
    , user(decoder.decode<User>("user"))
    , data(decoder.decode<tamblin::JSONValue::Object>("data")) {}

void StoredEvent::encode(sys::Encoder& encoder) const {
    encoder.encode("type", type);
    encoder.encode("id", id);
    encoder.encode("timestamp", timestamp);
    encoder.encodeIfPresent("request_timestamp", requestTimestamp);
    encoder.encode("app", app);
    encoder.encode("user", user);
    encoder.encode("data", data);
}

// The argument alone decides about "request_timestamp": with nothing passed the key is left out,
// even if the event holds a time of its own. On false, out keeps the part already written.
bool StoredEvent::writeJSONText(std::string& out,
                                std::optional<double> stampedRequestTimestamp) const {
    // The keys in the order of their bytes, as the encoder writes them.
    out += "{\"app\":";
    sys::JSONEncoder::appendText(app, out);
    out += ",\"data\":";
    if (!tamblin::JSONValue::writeJSONText(data, out)) {
        return false;
    }
    out += ",\"id\":";
    sys::JSONEncoder::appendText(id, out);
    if (stampedRequestTimestamp) {
        if (!std::isfinite(*stampedRequestTimestamp)) {
            return false;
        }
        out += ",\"request_timestamp\":";
        sys::JSONEncoder::appendNumber(*stampedRequestTimestamp, out);
    }
    if (!std::isfinite(timestamp)) {
        return false;
    }
    out += ",\"timestamp\":";
    sys::JSONEncoder::appendNumber(timestamp, out);
    out += ",\"type\":";
    sys::JSONEncoder::appendText(type.text(), out);
    out += ",\"user\":";
    if (!user.writeJSONText(out)) {
        return false;
    }
    out += '}';
    return true;
}

} // namespace vesko
