// The one event record of the library: what producers build, the pending list keeps and the
// upload sends, with its JSON form, its event-type texts and its equality.
#pragma once

#include "libs/foundation/JSONValue.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vesko {

class EventType {
public:
    enum class Case {
        custom,
        session,
        experimentSegmentsReceived,
        install,
        userAction,
        userInfoUpdated,
        debugEvent
    };

    constexpr EventType(Case value)
        : case_(value) {}
    static EventType custom(std::string name) { return EventType(Case::custom, std::move(name)); }

    // The names a custom event may not carry: the texts of the three built-in kinds that the
    // service keys on. Empty names are no event type at all.
    static bool isReservedCustomName(std::string_view name);

    // Nothing for the empty text; a known text gives its case, any other a custom event.
    static std::optional<EventType> fromText(std::string_view text);
    // A custom event with a reserved name stops the program: producers refuse such names first.
    std::string text() const;

    Case value() const { return case_; }
    const std::string& customName() const { return name_; }

    explicit EventType(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const { encoder.encode(text()); }

    friend bool operator==(const EventType& left, const EventType& right) {
        return left.text() == right.text();
    }

private:
    EventType(Case value, std::string name)
        : case_(value)
        , name_(std::move(name)) {}

    Case case_;
    std::string name_;
};

struct User {
    tamblin::JSONValue::Object info;
    std::map<std::string, std::string> ids;

    User() = default;
    User(tamblin::JSONValue::Object info, std::map<std::string, std::string> ids)
        : info(std::move(info))
        , ids(std::move(ids)) {}
    explicit User(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
    // The encoder's text, written without its tree (sys::WritesJSONText).
    bool writeJSONText(std::string& out) const;

    friend bool operator==(const User&, const User&) = default;
};

struct StoredEvent {
    EventType type;
    std::string id;
    double timestamp = 0;
    std::optional<double> requestTimestamp;
    std::string app;
    User user;
    tamblin::JSONValue::Object data;

    StoredEvent(EventType type, std::string id, double timestamp,
                std::optional<double> requestTimestamp, std::string app, User user,
                tamblin::JSONValue::Object data)
        : type(std::move(type))
        , id(std::move(id))
        , timestamp(timestamp)
        , requestTimestamp(requestTimestamp)
        , app(std::move(app))
        , user(std::move(user))
        , data(std::move(data)) {}
    // Missing keys, wrong kinds and an empty "type" are decoding errors; a null
    // "request_timestamp" reads as absent.
    explicit StoredEvent(const sys::Decoder& decoder);
    // "request_timestamp" is left out while absent.
    void encode(sys::Encoder& encoder) const;
    // The encoder's text, written without its tree (sys::WritesJSONText); false for a number
    // that JSON cannot hold.
    bool writeJSONText(std::string& out) const { return writeJSONText(out, requestTimestamp); }
    // The same with another request time, as the upload stamps it.
    bool writeJSONText(std::string& out, std::optional<double> stampedRequestTimestamp) const;

    friend bool operator==(const StoredEvent&, const StoredEvent&) = default;
};

} // namespace vesko
