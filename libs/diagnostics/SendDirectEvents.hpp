// Uploads a fixed list of events at once, outside the events file (sampled by the stored rules
// when there are any), and tries again with growing delays until it succeeds. Each failed
// attempt adds one failure event to the list, which is kept to 50 events (the first ones and the
// newest failure), so an outage of any length costs bounded memory and loses no first event.
#pragma once

#include "libs/diagnostics/ThrowingOperation.hpp"

#include <vector>

namespace lurkwell {

class SendDirectEvents : public EngineOperation {
public:
    static constexpr std::size_t maximumEvents = 50;

    SendDirectEvents(std::vector<DebugEventWithMetadata> debugEvents, std::int64_t previousFailures,
                     ThrowingOperation::Environment environment);

    void run() override;

    const std::vector<DebugEventWithMetadata>& debugEvents() const { return debugEvents_; }

private:
    std::vector<DebugEventWithMetadata> debugEvents_;
    std::int64_t previousFailures_;
    ThrowingOperation::Environment environment_;
};

// The events the stored rules send, in order; all of them when no rules are stored. Reads the
// stored response waiting for its lock; a failed read counts as none stored.
std::vector<DebugEventWithMetadata>
sampledForDirectSend(const std::vector<DebugEventWithMetadata>& events,
                     const ThrowingOperation::Environment& environment);

} // namespace lurkwell
