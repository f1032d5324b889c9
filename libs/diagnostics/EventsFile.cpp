/*
 * Keeps the events queue file as records of id and JSON text, and skips parsing when the bytes
 * read equal those of the last store. load returns the cached records or parses the file; store
 * joins the texts, writes them and refreshes the cache. Both hold the mutex for their whole run
 * because they share that cache. Only store fills it, so a file changed elsewhere is parsed on
 * each load until the next store.
 */
#include "libs/diagnostics/EventsFile.hpp"

#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <stdexcept>

namespace lurkwell {
namespace {

EventsFile::Content movedAside(const EventsFileHandler& handler) {
    EventsFile::Content content;
    if (const auto target = handler.moveAside()) {
        content.movedAsideTo = target->filename().string();
    }
    return content;
}

EventsFile::Content parse(const EventsFileHandler& handler,
                          const std::optional<std::string>& bytes) {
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
    EventsFile::Content content;
    content.records.reserve(document.size());
    for (const sys::JSONNode& element : document) {
        try {
            // decoding checks the record; the kept text is the decoded event written again
            const auto event = sys::Decoder(element).decode<DebugEventWithMetadata>();
            content.records.push_back(EventsFile::record(event));
        } catch (const sys::DecodingError&) {
            // A bad record costs only itself: with three elements and a broken second one, two
            // records are kept and the count is 1.
            ++content.droppedEvents;
        } catch (const sys::EncodingError&) {
            ++content.droppedEvents;
        }
    }
    return content;
}

} // namespace

EventsFile::Record EventsFile::record(const DebugEventWithMetadata& event) {
    return Record{event.id.uuidString(), sys::JSONEncoder().encodeToString(event)};
}

std::optional<DebugEventWithMetadata> EventsFile::decode(const Record& record) {
    try {
        return sys::JSONDecoder().decode<DebugEventWithMetadata>(record.json);
    } catch (const sys::DecodingError&) {
        return std::nullopt;
    }
}

EventsFile::Content EventsFile::load(const EventsFileHandler& handler) {
    std::lock_guard lock(mutex_);
    std::optional<std::string> bytes;
    try {
        bytes = handler.readBytes();
    } catch (const std::length_error&) {
        written_.reset();
        return movedAside(handler);
    }
    // The first test matters: a missing file and an empty cache would otherwise compare equal and
    // bring back old records.
    if (written_ && bytes == written_) {
        return Content{records_, 0, std::nullopt};
    }
    written_.reset();
    return parse(handler, bytes);
}

void EventsFile::store(const EventsFileHandler& handler, std::vector<Record> records) {
    std::lock_guard lock(mutex_);
    // Two brackets and one comma per record, at most one byte too many: texts of 10 and 20 bytes
    // reserve 34 and use 33.
    std::size_t length = 2;
    for (const Record& record : records) {
        length += record.json.size() + 1;
    }
    std::string text;
    text.reserve(length);
    text += '[';
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i) {
            text += ',';
        }
        text += records[i].json;
    }
    text += ']';
    // Cleared before the write, so that after a write that throws the next load parses the file
    // instead of trusting the cache.
    written_.reset();
    handler.writeBytes(text);
    written_ = std::move(text);
    records_ = std::move(records);
}

} // namespace lurkwell
