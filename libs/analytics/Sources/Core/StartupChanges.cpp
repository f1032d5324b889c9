/*
 * Keeps an ordered record of additions and removals and replays it over a list loaded later. Each
 * change is first offered to the journal, when there is one, and then kept in memory whatever the
 * write gave, so a failed write costs only the copy in the file. Once the load is done, applyTo
 * gives the resulting list and appliedCallbacks the functions to run after it; neither clears the
 * record. No lock is taken here, so callers must keep calls from overlapping.
 */
#include "libs/analytics/Sources/Core/StartupChanges.hpp"

#include "system/foundation/JSONEncoder.hpp"
#include "system/foundation/StateFile.hpp"

#include <algorithm>

namespace vesko {

StartupChanges::StartupChanges(std::optional<std::filesystem::path> file) {
    if (file) {
        journal_ = std::make_unique<PendingEventJournal>(std::move(*file));
    }
}

std::optional<std::string> StartupChanges::add(StoredEvent event) {
    std::optional<std::string> failure;
    if (journal_) {
        try {
            failure = write(PendingEventJournal::additionLine(event));
        } catch (const sys::EncodingError&) {
            // kept in memory only, as a list that cannot be encoded is
            allWritten_ = false;
        }
    }
    changes_.emplace_back(std::move(event));
    return failure;
}

std::optional<std::string> StartupChanges::remove(std::set<std::string> ids,
                                                  std::function<void()> applied) {
    std::optional<std::string> failure;
    // An empty set writes no line but is still recorded below, so that its callback is handed back
    // with the others.
    if (journal_ && !ids.empty()) {
        failure = write(PendingEventJournal::removalLine(ids));
    }
    changes_.emplace_back(Removal{std::move(ids), std::move(applied)});
    return failure;
}

std::optional<std::string> StartupChanges::write(const std::string& line) {
    try {
        journal_->appendLine(line);
        return std::nullopt;
    } catch (const sys::StateFileError& error) {
        // Stays false from here on: later writes may succeed, but the file can still lack this
        // change.
        allWritten_ = false;
        return error.what();
    }
}

std::vector<StoredEvent> StartupChanges::applyTo(std::vector<StoredEvent> loaded) const {
    std::set<std::string> added;
    for (const auto& change : changes_) {
        if (const auto* event = std::get_if<StoredEvent>(&change)) {
            added.insert(event->id);
        }
    }
    // The read holds an addition only when it also holds every change before it, so the
    // additions it holds are dropped here and made again in their turn.
    std::erase_if(loaded, [&added](const StoredEvent& event) { return added.contains(event.id); });
    // Replaying in order lets a removal reach the additions before it but not later ones. With A,
    // B, C loaded and the changes add C, remove A, add D, the list goes from A, B through A, B, C
    // and B, C to B, C, D.
    for (const auto& change : changes_) {
        if (const auto* event = std::get_if<StoredEvent>(&change)) {
            loaded.push_back(*event);
        } else {
            const auto& ids = std::get<Removal>(change).ids;
            std::erase_if(loaded,
                          [&ids](const StoredEvent& event) { return ids.contains(event.id); });
        }
    }
    return loaded;
}

std::vector<std::function<void()>> StartupChanges::appliedCallbacks() const {
    std::vector<std::function<void()>> callbacks;
    for (const auto& change : changes_) {
        if (const auto* removal = std::get_if<Removal>(&change); removal && removal->applied) {
            callbacks.push_back(removal->applied);
        }
    }
    return callbacks;
}

} // namespace vesko
