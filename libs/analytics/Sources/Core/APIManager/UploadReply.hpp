// What the analytics service answers to an accepted upload: the clock offset and the time of
// the last event it holds, which the next batch carries.
#pragma once

#include "system/foundation/Decoder.hpp"

namespace vesko {

struct UploadReply {
    double delta;
    double lastEventTimestamp;

    explicit UploadReply(const sys::Decoder& decoder)
        : delta(decoder.decode<double>("delta"))
        , lastEventTimestamp(decoder.decode<double>("last_event_timestamp")) {}
};

} // namespace vesko
