/*
 * Takes one chunk from the front of the events file, samples it, uploads it and then deletes it
 * from the file. A run first reads the setup response, then checks under the process-id lock that
 * this process owns the uploads, and only then touches the events. The events file is opened
 * twice, once to read and once to remove, and is not held during the upload. Failures are kept in
 * isFailed_ for the caller.
 */
#include "libs/diagnostics/SendNextBatch.hpp"

#include "libs/diagnostics/DebugLog.hpp"
#include "libs/diagnostics/ErrorCode.hpp"
#include "libs/diagnostics/SelfDiagnosticEvents.hpp"

#include <set>

namespace lurkwell {

SendNextBatch::SendNextBatch(Fields fields, Environment environment)
    : ThrowingOperation(
          selfDiagnostic::fileSystemErrorWrapper(&Categories::FileSystem::sendingNextBatch),
          std::move(environment))
    , fields_(std::move(fields)) {}

void SendNextBatch::throwingMain() {
    try {
        // Read once, before the ownership check, so the whole chunk is judged by the same set of
        // rules even if the stored response changes meanwhile.
        const std::optional<SetupResponse> setupResponse =
            fields_.setupResponseStorage.withExclusiveAccess(
                false, [](MutexFileHandler<SetupResponse>& handler) { return handler.read(); });
        if (!setupResponse && !fields_.shouldSendEventsWhenSetupResponseNotPresent()) {
            return;
        }
        // The upload and the removal run inside this callback, so the process-id lock is held
        // until both are over. Moving them out would let ownership change between the check and
        // the send.
        fields_.currentProcessIDStorage.withExclusiveAccess(
            false, [&](MutexFileHandler<ProcessID>& handler) {
                const std::optional<ProcessID> owner = handler.read();
                if (!owner || !(owner->id == fields_.currentProcessID)) {
                    return; // another process, or none, uploads
                }
                sendUnderOwnership(setupResponse);
            });
    } catch (const LockedFile::LockingError& error) {
        if (error.kind() == LockedFile::LockingError::Kind::wouldBlock) {
            return; // another holder is at work; it is not a failure
        }
        isFailed_ = true;
        throw;
    } catch (...) {
        isFailed_ = true; // file errors count as failures for the back-off
        throw;
    }
}

std::vector<DebugEventWithMetadata> SendNextBatch::readEventsReporting() {
    EventsFile::Content content = fields_.eventsStorage.withExclusiveAccess(
        true, [&](EventsFileHandler& handler) { return fields_.eventsFile->load(handler); });
    // The clamp keeps the loop within the records: a batch size of 20 with 7 records gives 7, and
    // a negative size gives 0.
    const auto chunkLength = static_cast<std::size_t>(
        std::clamp<std::int64_t>(fields_.batchSize, 0, content.records.size()));
    std::vector<DebugEventWithMetadata> chunk;
    chunk.reserve(chunkLength);
    for (std::size_t i = 0; i < chunkLength; ++i) {
        if (auto event = EventsFile::decode(content.records[i])) {
            chunk.push_back(std::move(*event));
        } else {
            ++content.droppedEvents;
        }
    }
    if (content.lostAnything()) {
        // Comes after the exclusive access above has ended, so addEvent runs while this method
        // does not hold the events file.
        fields_.addEvent(selfDiagnostic::unreadableEventsDroppedEvent(
            content.droppedEvents, content.movedAsideTo, environment()));
    }
    return chunk;
}

void SendNextBatch::sendUnderOwnership(const std::optional<SetupResponse>& setupResponse) {
    const std::vector<DebugEventWithMetadata> chunk = readEventsReporting();
    if (chunk.empty()) {
        return;
    }

    std::vector<DebugEventWithMetadata> kept;
    const UserInfo& userInfo = environment().userInfo;
    for (const DebugEventWithMetadata& event : chunk) {
        // The test for a missing response must stay first: it keeps every event and stops the
        // empty optional from being dereferenced.
        if (!setupResponse ||
            SamplingRule::shouldSend(event, userInfo.isPremium(), userInfo.isVorbin(),
                                     userInfo.experiments(), setupResponse->rules)) {
            kept.push_back(event);
            // Set on the copy in kept, so the event in the chunk stays as it was read; a value
            // already under this key is replaced.
            kept.back().info.insert_or_assign("transmission_process_id",
                                              fields_.currentProcessID.uuidString());
        }
    }
    // A chunk that is sampled out entirely is removed without a request. Left in the file, it
    // would be read again by the next run and hold up the events behind it.
    if (kept.empty()) {
        removeChunk(chunk);
        return;
    }
    const sys::Date start = fields_.timeProvider.time();
    try {
        fields_.apiManager.sendEvents(kept, !setupResponse.has_value());
    } catch (...) {
        // The upload error is reported here and not thrown on, so it does not also pass through
        // the file-system error wrapper. Returning before removeChunk leaves the events in the
        // file for a later run.
        const std::exception_ptr error = std::current_exception();
        debugLog().error("Sending events failed. Error: " + errorDescription(error) + ".");
        isFailed_ = true;
        const sys::Date end = fields_.timeProvider.time();
        fields_.addEvent(selfDiagnostic::sendEventsFailedEvent(
            end, static_cast<std::int64_t>(kept.size()), error, fields_.idGenerator,
            end.timeIntervalSince(start), fields_.metaEventInfoProvider));
        return;
    }
    debugLog().info("Sent " + std::to_string(kept.size()) + " event(s), sampled out " +
                    std::to_string(chunk.size() - kept.size()) + " events");
    // Removes the whole chunk, not just the part sent: if 15 of 20 events were kept, 15 are
    // uploaded and 20 leave the file.
    removeChunk(chunk);
}

void SendNextBatch::removeChunk(const std::vector<DebugEventWithMetadata>& chunk) {
    std::set<std::string> ids;
    for (const DebugEventWithMetadata& event : chunk) {
        ids.insert(event.id.uuidString());
    }
    fields_.eventsStorage.withExclusiveAccess(true, [&](EventsFileHandler& handler) {
        // Loads the file afresh, because events may have been added during the upload; storing the
        // list read earlier would erase them. Matching by id rather than by position removes the
        // right records even if the file has changed.
        EventsFile::Content content = fields_.eventsFile->load(handler);
        std::erase_if(content.records,
                      [&](const EventsFile::Record& record) { return ids.contains(record.id); });
        fields_.eventsFile->store(handler, std::move(content.records));
    });
}

} // namespace lurkwell
