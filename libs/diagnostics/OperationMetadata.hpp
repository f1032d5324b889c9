// What a manual failable operation's token holds: the operation id, its start and its event.
#pragma once

#include "libs/diagnostics/DebugEvent.hpp"

#include <string>

namespace lurkwell {

struct OperationMetadata {
    std::string id;
    double startTime; // seconds since 2001-01-01 00:00:00 UTC
    DebugEvent debugEvent;

    OperationMetadata(std::string id, double startTime, DebugEvent debugEvent)
        : id(std::move(id))
        , startTime(startTime)
        , debugEvent(std::move(debugEvent)) {}

    // Keys "id", "startTime" and "debugEvent".
    explicit OperationMetadata(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

} // namespace lurkwell
