// The events tracked and not yet accepted by the server, oldest first, kept in memory and
// mirrored into the key-value store: every 10 seconds when changed, at every session end, and at
// every change while the application is in the background. Given a file of its own, the storage
// appends every change to that file at once instead (see PendingEventJournal), so that nothing
// waits in memory and no write grows with the list; a list found in the key-value store then
// moves into the file. Changes requested while the stored list is read at start go to the file at
// once as well (see StartupChanges).
#pragma once

#include "libs/analytics/Sources/Core/BackgroundChecker.hpp"
#include "libs/analytics/Sources/Core/PendingEventJournal.hpp"
#include "libs/analytics/Sources/Core/SessionListener.hpp"
#include "libs/analytics/Sources/Core/StartupChanges.hpp"
#include "libs/analytics/Sources/Core/StoredEvent.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/storage/Storages/KVStorage.hpp"
#include "libs/storage/TorvChronel/Queue.hpp"
#include "libs/storage/TorvChronel/Scheduler.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vesko {

struct EventStorageDependencies {
    BackgroundChecker backgroundChecker;
    std::shared_ptr<torvchronel::Scheduler> scheduler;
    std::shared_ptr<torvchronel::Queue> eventStorageQueue;
    std::shared_ptr<storages::KVStorage> kvStorage;
    SessionListener sessionListener;
    // Where a write that could not be made is reported.
    lurkwell::Lurkwell lurkwell = lurkwell::Lurkwell::noop();
    // The file that keeps the list when given; else the key-value store does.
    std::optional<std::filesystem::path> pendingEventsFile = std::nullopt;
};

class EventStorage {
public:
    virtual ~EventStorage() = default;
    virtual void start(EventStorageDependencies dependencies) = 0;
    virtual std::vector<StoredEvent> pendingEvents() const = 0;
    virtual void addEvent(StoredEvent event) = 0;
    // `applied`, when given, runs on the storage's queue once the removal is in the list.
    virtual void removeEvents(const std::vector<StoredEvent>& events,
                              std::function<void()> applied = {}) = 0;
};

class EventStorageImpl : public EventStorage,
                         public std::enable_shared_from_this<EventStorageImpl> {
public:
    static constexpr const char* storageKey = "vesko_pending_events";

    ~EventStorageImpl() override;

    // Opens, then loads.
    void start(EventStorageDependencies dependencies) override;
    // Takes the dependencies: from here on the storage accepts changes, from any thread, also
    // while the stored list is still being read.
    void open(EventStorageDependencies dependencies);
    // Loads the stored list event by event (an event that does not read back is dropped, the
    // others are kept), applies the changes requested since `open` to it, and starts the write
    // timer and the session hooks. Runs once, on the thread that called `open`.
    void load();
    std::vector<StoredEvent> pendingEvents() const override;
    void addEvent(StoredEvent event) override;
    void removeEvents(const std::vector<StoredEvent>& events,
                      std::function<void()> applied = {}) override;

    void onSessionStart();
    void onSessionEnd();

private:
    const EventStorageDependencies& dependencies() const;
    // `line` is the change's line for the file, when there is a file.
    void applyChange(const std::function<void(std::vector<StoredEvent>&)>& edit,
                     const std::string& line);
    // Sets `mustRewrite` when the file must be written whole once the start's changes are in.
    std::vector<StoredEvent> loadFromFile(bool& mustRewrite);
    void applyStartupChanges(std::vector<StoredEvent> loaded, bool mustRewrite);
    std::vector<StoredEvent> loadFromKVStorage() const;
    void write();
    bool pendingEventsAreDirty() const;
    void reportWriteError(const std::string& description) const;
    void startTimer();
    void timerStep();

    std::optional<EventStorageDependencies> unwrappedDependencies_;
    mutable std::mutex lock_; // guards the list, the dirty flag and the start's changes
    // Present from `open` until the loaded list has taken the changes.
    std::optional<StartupChanges> startupChanges_;
    std::vector<StoredEvent> pendingEvents_;
    bool isDirty_ = false;
    std::unique_ptr<PendingEventJournal> journal_; // used on the storage queue only
    std::optional<SessionListener::CancelToken> sessionStartToken_;
    std::optional<SessionListener::CancelToken> sessionEndToken_;
    torvchronel::Scheduler::Cancel cancellable_;
};

} // namespace vesko
