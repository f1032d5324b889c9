#include "libs/diagnostics/EventsFile.hpp"

#include "system/foundation/JSONDecoder.hpp"

#include <stdexcept>

namespace lurkwell {
namespace {

EventsFileContent movedAside(const EventsFileHandler& handler) {
    EventsFileContent content;
    if (const auto target = handler.moveAside()) {
        content.movedAsideTo = target->filename().string();
    }
    return content;
}

} // namespace

EventsFileContent readEvents(const EventsFileHandler& handler) {
    std::optional<std::string> bytes;
    try {
        bytes = handler.readBytes();
    } catch (const std::length_error&) {
        return movedAside(handler);
    }
    if (!bytes) {
        return {};
    }
    sys::JSONNode document;
    try {
        document = sys::JSONDecoder::parse(*bytes);
    } catch (const sys::DecodingError&) {
        return movedAside(handler);
    }
    if (!document.is_array()) {
        return movedAside(handler);
    }
    EventsFileContent content;
    content.events.reserve(document.size());
    for (const sys::JSONNode& record : document) {
        try {
            content.events.push_back(sys::Decoder(record).decode<DebugEventWithMetadata>());
        } catch (const sys::DecodingError&) {
            ++content.droppedEvents;
        }
    }
    return content;
}

} // namespace lurkwell
