#include "libs/diagnostics/EventsFile.hpp"

#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <algorithm>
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

RawEventsFile readRawEvents(const EventsFileHandler& handler) {
    std::optional<std::string> bytes;
    try {
        bytes = handler.readBytes();
    } catch (const std::length_error&) {
        return RawEventsFile{sys::JSONNode::array(), movedAside(handler).movedAsideTo};
    }
    if (!bytes) {
        return {};
    }
    RawEventsFile raw;
    try {
        raw.records = sys::JSONDecoder::parse(*bytes);
    } catch (const sys::DecodingError&) {
        return RawEventsFile{sys::JSONNode::array(), movedAside(handler).movedAsideTo};
    }
    if (!raw.records.is_array()) {
        return RawEventsFile{sys::JSONNode::array(), movedAside(handler).movedAsideTo};
    }
    return raw;
}

EventsFileContent decodeLeading(const RawEventsFile& raw, std::size_t count) {
    EventsFileContent content;
    content.movedAsideTo = raw.movedAsideTo;
    const std::size_t length = std::min(count, raw.records.size());
    content.events.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        try {
            content.events.push_back(sys::Decoder(raw.records[i]).decode<DebugEventWithMetadata>());
        } catch (const sys::DecodingError&) {
            ++content.droppedEvents;
        }
    }
    return content;
}

EventsFileContent readEvents(const EventsFileHandler& handler) {
    const RawEventsFile raw = readRawEvents(handler);
    return decodeLeading(raw, raw.records.size());
}

void writeRawEvents(const EventsFileHandler& handler, const sys::JSONNode& records) {
    handler.writeBytes(sys::JSONEncoder::write(records));
}

} // namespace lurkwell
