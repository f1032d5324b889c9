// The record of one session as the session manager stores it: identity, start, the data callers
// attached, and the end fields the stored form carries.
#pragma once

#include "libs/foundation/JSONValue.hpp"
#include "system/foundation/Date.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/foundation/UUID.hpp"

#include <optional>
#include <string>

namespace vesko {

struct Session {
    sys::UUID id;
    sys::Date startDate;
    tamblin::JSONValue::Object sessionData;
    bool isCrashed = false;
    std::optional<sys::Date> endDate;
    double duration = 0;

    Session(sys::UUID id, sys::Date startDate)
        : id(id)
        , startDate(startDate) {}
    // Every key but "end_date" is required; other keys are ignored.
    explicit Session(const sys::Decoder& decoder)
        : id(decodeId(decoder))
        , startDate(decoder.decode<sys::Date>("start_date"))
        , sessionData(decoder.decode<tamblin::JSONValue::Object>("session_data"))
        , isCrashed(decoder.decode<bool>("is_crashed"))
        , endDate(decoder.decodeIfPresent<sys::Date>("end_date"))
        , duration(decoder.decode<double>("duration")) {}

    static sys::UUID decodeId(const sys::Decoder& decoder) {
        const auto text = decoder.decode<std::string>("id");
        const auto uuid = sys::UUID::fromString(text);
        if (!uuid) {
            throw decoder.dataCorrupted("The session id is not a UUID.");
        }
        return *uuid;
    }

    void encode(sys::Encoder& encoder) const {
        encoder.encode("id", id.uuidString());
        encoder.encode("start_date", startDate);
        encoder.encode("session_data", sessionData);
        encoder.encode("is_crashed", isCrashed);
        encoder.encodeIfPresent("end_date", endDate);
        encoder.encode("duration", duration);
    }
};

} // namespace vesko
