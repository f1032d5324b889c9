/*
 * Builds the stored form of an event from a tracked event and its call site, and reads and writes
 * it. DebugEvent handles the keys both types share, on the same encoder or decoder, so a stored
 * event is one flat set of keys.
 */
#include "libs/diagnostics/DebugEventWithMetadata.hpp"

namespace lurkwell {

DebugEventWithMetadata::DebugEventWithMetadata(const DebugEvent& event, sys::UUID id,
                                               sys::Date createdAt, const std::string& file,
                                               const std::string& function, std::uint64_t line)
    : id(id)
    , severity(event.severity)
    , categories(event.categories)
    , description(event.description)
    , errorCode(event.errorCode)
    , info(event.info)
    , createdAt(createdAt.timeIntervalSince1970()) {
    // The call site replaces entries the event already has under these three keys. The line number
    // is kept as text, so 42 becomes "42".
    info.insert_or_assign("file", file);
    info.insert_or_assign("function", function);
    info.insert_or_assign("line", std::to_string(line));
}

DebugEventWithMetadata::DebugEventWithMetadata(const sys::Decoder& decoder)
    : id(sys::UUID())
    , severity(DebugEvent::Severity::info)
    , createdAt(decoder.decode<double>("createdAt")) {
    // The id and severity set above are only placeholders until the decoded values replace them;
    // text that is not a UUID throws first.
    const std::string idText = decoder.decode<std::string>("id");
    const auto parsed = sys::UUID::fromString(idText);
    if (!parsed) {
        throw decoder.dataCorrupted("Attempted to decode UUID from invalid UUID string.");
    }
    id = *parsed;
    const DebugEvent event(decoder);
    severity = event.severity;
    categories = event.categories;
    description = event.description;
    errorCode = event.errorCode;
    info = event.info;
}

void DebugEventWithMetadata::encode(sys::Encoder& encoder) const {
    encoder.encode("id", id.uuidString());
    DebugEvent(severity, categories, description, errorCode, info).encode(encoder);
    encoder.encode("createdAt", createdAt);
}

} // namespace lurkwell
