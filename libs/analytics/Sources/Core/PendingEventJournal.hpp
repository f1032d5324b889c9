// The pending events' own file: one JSON record per line, appended as the list changes, so that
// storing a change costs that change only, whatever the length of the list. A line either adds
// one event, {"add":{...}}, or removes every event with one of some identifiers,
// {"remove":["id",...]}. When the file holds far more lines than the list holds events it is
// rewritten as one addition per pending event; that happens at most once per as many changes as
// the list holds, so the cost per change stays constant.
#pragma once

#include "libs/analytics/Sources/Core/StoredEvent.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vesko {

class PendingEventJournal {
public:
    // A file larger than this is damaged: the list it holds is sent in batches long before it
    // comes near.
    static constexpr std::size_t maximumFileBytes = 64 * 1024 * 1024;

    explicit PendingEventJournal(std::filesystem::path file);
    ~PendingEventJournal();
    PendingEventJournal(const PendingEventJournal&) = delete;
    PendingEventJournal& operator=(const PendingEventJournal&) = delete;

    const std::filesystem::path& path() const { return file_; }

    // The list the file holds, oldest first; nothing when there is no file. A line that does not
    // read back (cut off when the process ended while writing it, or an unreadable event) costs
    // that line only. Throws sys::StateFileError when the file exists but cannot be read, and when
    // it is larger than maximumFileBytes, after moving it aside to "<file>.damaged".
    std::optional<std::vector<StoredEvent>> load();

    // The line of each change. Throws sys::EncodingError for an event that JSON cannot hold.
    static std::string additionLine(const StoredEvent& event);
    static std::string removalLine(const std::set<std::string>& ids);

    // Appends a change's line, or rewrites the file from `events` (the list after the change)
    // when it holds too many lines for that list or a line was left cut off. Throws
    // sys::StateFileError when the file cannot be written; the next change then rewrites it.
    void append(const std::string& line, const std::vector<StoredEvent>& events);
    // Appends a change's line and never rewrites: for a writer beside the one that reads the
    // file. A line left cut off at the end of the file is ended first, so that it costs itself
    // only and the new line stays whole. Throws sys::StateFileError as append does.
    void appendLine(const std::string& line);
    // Replaces the file by one addition per event, written beside it and renamed over it.
    void rewrite(const std::vector<StoredEvent>& events);

private:
    void openForAppending();
    void closeDescriptor();

    std::filesystem::path file_;
    int descriptor_ = -1;
    std::size_t lineCount_ = 0;
    bool mustRewrite_ = false;
};

} // namespace vesko
