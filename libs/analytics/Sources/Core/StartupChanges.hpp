// The changes of the pending-event list requested while the stored list is still being read at
// start: each is written to the list's file at once, through a descriptor of its own, so that a
// process ended during a slow start keeps every event it accepted; once the stored list is read,
// the changes are applied to it in the order requested.
#pragma once

#include "libs/analytics/Sources/Core/PendingEventJournal.hpp"
#include "libs/analytics/Sources/Core/StoredEvent.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace vesko {

class StartupChanges {
public:
    // Without a file the changes are kept in memory only, as the list itself is.
    explicit StartupChanges(std::optional<std::filesystem::path> file);

    // Each answers the description of a failed write to the file, if one failed: the change is
    // kept all the same and applied with the others.
    std::optional<std::string> add(StoredEvent event);
    std::optional<std::string> remove(std::set<std::string> ids, std::function<void()> applied);

    // The list read at start with the changes applied in their order. The read may already hold
    // some of the additions (it raced with their writes): an addition whose event the list holds
    // moves that event to its own place instead of adding it twice.
    std::vector<StoredEvent> applyTo(std::vector<StoredEvent> loaded) const;
    bool isEmpty() const { return changes_.empty(); }
    // Whether every change is in the file.
    bool allWritten() const { return allWritten_; }
    // What the removals asked to run once they are in the list.
    std::vector<std::function<void()>> appliedCallbacks() const;

private:
    struct Removal {
        std::set<std::string> ids;
        std::function<void()> applied;
    };
    std::optional<std::string> write(const std::string& line);

    std::unique_ptr<PendingEventJournal> journal_;
    std::vector<std::variant<StoredEvent, Removal>> changes_;
    bool allWritten_ = true;
};

} // namespace vesko
