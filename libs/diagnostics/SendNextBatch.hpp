// Uploads the oldest events of the events file that the sampling rules keep, in the process
// that owns the uploads, and removes the uploaded chunk from the file by its events' ids.
#pragma once

#include "libs/diagnostics/AddEvent.hpp"
#include "libs/diagnostics/EventsFile.hpp"
#include "libs/diagnostics/ProcessID.hpp"
#include "libs/diagnostics/ThrowingOperation.hpp"

namespace lurkwell {

class SendNextBatch : public ThrowingOperation, public Failable {
public:
    struct Fields {
        EventsStorage eventsStorage;
        std::shared_ptr<EventsFile> eventsFile;
        FileStorage<ProcessID> currentProcessIDStorage;
        FileStorage<SetupResponse> setupResponseStorage;
        LurkwellAPIManager apiManager;
        AddEvent::AddEventFunction addEvent;
        torvchronel::TimeProvider timeProvider;
        std::function<sys::UUID()> idGenerator;
        ValueProviders metaEventInfoProvider;
        sys::UUID currentProcessID;
        std::int64_t batchSize;
        std::function<bool()> shouldSendEventsWhenSetupResponseNotPresent;
    };

    SendNextBatch(Fields fields, Environment environment);

    // A held lock on the setup-response or process-id file ends the run quietly. A failed
    // upload, and any other file error, mark the run failed; a file error also becomes the
    // file-system event "sending_next_batch".
    void throwingMain() override;
    bool isFailed() const override { return isFailed_; }

private:
    void sendUnderOwnership(const std::optional<SetupResponse>& setupResponse);
    std::vector<DebugEventWithMetadata> readEventsReporting();
    void removeChunk(const std::vector<DebugEventWithMetadata>& chunk);

    Fields fields_;
    bool isFailed_ = false;
};

} // namespace lurkwell
