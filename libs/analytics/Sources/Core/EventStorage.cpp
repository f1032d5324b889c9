#include "libs/analytics/Sources/Core/EventStorage.hpp"

#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/foundation/StateFile.hpp"
#include "system/runtime/Fatal.hpp"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>

namespace vesko {
namespace {

using namespace std::chrono_literals;

constexpr auto writeInterval = 10s;

// The stored list read event by event, so that one unreadable event costs only itself.
struct LenientEventList {
    std::vector<StoredEvent> events;

    explicit LenientEventList(const sys::Decoder& decoder) {
        decoder.forEachElement([this](const sys::Decoder& element) {
            try {
                events.push_back(element.decode<StoredEvent>());
            } catch (const sys::DecodingError&) {
                // dropped: the rest of the list stays readable
            }
        });
    }
};

storages::KVStorageKey<sys::Data> key() {
    return storages::KVStorageKey<sys::Data>(EventStorageImpl::storageKey);
}

} // namespace

EventStorageImpl::~EventStorageImpl() {
    if (cancellable_) {
        cancellable_();
    }
    if (unwrappedDependencies_) {
        if (sessionStartToken_) {
            unwrappedDependencies_->sessionListener.detachSessionStart(*sessionStartToken_);
        }
        if (sessionEndToken_) {
            unwrappedDependencies_->sessionListener.detachSessionEnd(*sessionEndToken_);
        }
    }
}

const EventStorageDependencies& EventStorageImpl::dependencies() const {
    if (!unwrappedDependencies_) {
        sys::fatal("Call start before using the EventStorage");
    }
    return *unwrappedDependencies_;
}

void EventStorageImpl::start(EventStorageDependencies dependencies) {
    open(std::move(dependencies));
    load();
}

void EventStorageImpl::open(EventStorageDependencies dependencies) {
    const std::scoped_lock guard(lock_);
    unwrappedDependencies_ = std::move(dependencies);
    journal_.reset();
    startupChanges_.emplace(unwrappedDependencies_->pendingEventsFile);
}

void EventStorageImpl::load() {
    bool mustRewrite = false;
    std::vector<StoredEvent> loaded =
        dependencies().pendingEventsFile ? loadFromFile(mustRewrite) : loadFromKVStorage();
    applyStartupChanges(std::move(loaded), mustRewrite);
    startTimer();
    std::weak_ptr<EventStorageImpl> weak = weak_from_this();
    sessionStartToken_ = unwrappedDependencies_->sessionListener.onSessionStart([weak] {
        if (auto self = weak.lock()) {
            self->onSessionStart();
        }
    });
    sessionEndToken_ = unwrappedDependencies_->sessionListener.onSessionEnd([weak] {
        if (auto self = weak.lock()) {
            self->onSessionEnd();
        }
    });
}

// Under the lock, so that no change of the start is written while the file is replaced: a
// rename would leave it in the old file.
void EventStorageImpl::applyStartupChanges(std::vector<StoredEvent> loaded, bool mustRewrite) {
    const auto& deps = dependencies();
    std::vector<std::function<void()>> applied;
    std::optional<std::string> failure;
    bool writeNow = false;
    {
        const std::scoped_lock guard(lock_);
        pendingEvents_ = startupChanges_->applyTo(std::move(loaded));
        applied = startupChanges_->appliedCallbacks();
        if (journal_) {
            try {
                if (mustRewrite || !startupChanges_->allWritten()) {
                    journal_->rewrite(pendingEvents_);
                }
                if (mustRewrite) {
                    deps.kvStorage->removeValue(key());
                }
            } catch (const sys::StateFileError& error) {
                // The file is written whole at the next tick; the key-value store keeps its
                // list until the file holds it.
                isDirty_ = true;
                failure = error.what();
            }
        } else if (!startupChanges_->isEmpty()) {
            isDirty_ = true;
            writeNow = deps.backgroundChecker.isInBackground();
        }
        startupChanges_.reset();
    }
    if (failure) {
        reportWriteError(*failure);
    }
    if (writeNow) {
        deps.eventStorageQueue->add([self = shared_from_this()] { self->write(); });
    }
    for (auto& callback : applied) {
        deps.eventStorageQueue->add(std::move(callback));
    }
}

std::vector<StoredEvent> EventStorageImpl::loadFromKVStorage() const {
    const auto stored = dependencies().kvStorage->object(key());
    if (const auto bytes = stored ? stored->as<sys::Data>() : std::nullopt) {
        try {
            return sys::JSONDecoder().decode<LenientEventList>(*bytes).events;
        } catch (const sys::DecodingError&) {
            // not a list at all: start empty, the next write replaces it
        }
    }
    return {};
}

// The file's list, with the key-value store's list moved into it: all of it when there is no
// file yet, else the events the file does not hold (a run that could not read the file kept its
// changes there; a move that ended early left the entry behind). The move ends when the file is
// rewritten with them. A file that cannot be read is left as it is, and this run keeps the list
// in the key-value store.
std::vector<StoredEvent> EventStorageImpl::loadFromFile(bool& mustRewrite) {
    const auto& deps = dependencies();
    auto journal = std::make_unique<PendingEventJournal>(*deps.pendingEventsFile);
    std::vector<StoredEvent> events;
    try {
        auto loaded = journal->load();
        const bool hadFile = loaded.has_value();
        events = std::move(loaded).value_or(std::vector<StoredEvent>{});
        std::set<std::string> held;
        for (const StoredEvent& event : events) {
            held.insert(event.id);
        }
        const std::size_t fromFile = events.size();
        for (StoredEvent& event : loadFromKVStorage()) {
            if (!held.contains(event.id)) {
                events.push_back(std::move(event));
            }
        }
        mustRewrite = !hadFile || events.size() > fromFile;
    } catch (const sys::StateFileError& error) {
        reportWriteError(error.what());
        return loadFromKVStorage();
    }
    if (!mustRewrite) {
        deps.kvStorage->removeValue(key());
    }
    const std::scoped_lock guard(lock_);
    journal_ = std::move(journal);
    return events;
}

void EventStorageImpl::startTimer() {
    std::weak_ptr<EventStorageImpl> weak = weak_from_this();
    cancellable_ =
        dependencies().scheduler->schedule(writeInterval, writeInterval, [weak](const auto&) {
            if (auto self = weak.lock()) {
                self->timerStep();
            }
        });
}

std::vector<StoredEvent> EventStorageImpl::pendingEvents() const {
    const std::scoped_lock guard(lock_);
    return pendingEvents_;
}

void EventStorageImpl::addEvent(StoredEvent event) {
    const auto& deps = dependencies();
    {
        std::unique_lock guard(lock_);
        if (startupChanges_) {
            const auto failure = startupChanges_->add(std::move(event));
            guard.unlock();
            if (failure) {
                reportWriteError(*failure);
            }
            return;
        }
    }
    // The event travels behind a pointer: a queue may copy the work before it runs it, and a
    // copy of the pointer costs nothing where a copy of the event costs as much as building it.
    deps.eventStorageQueue->add([self = shared_from_this(),
                                 event = std::make_shared<StoredEvent>(std::move(event))] {
        std::string line;
        if (self->journal_) {
            try {
                line = PendingEventJournal::additionLine(*event);
            } catch (const sys::EncodingError&) {
                // kept in memory only, as a list that cannot be encoded is
            }
        }
        self->applyChange(
            [&event](std::vector<StoredEvent>& list) { list.push_back(std::move(*event)); }, line);
    });
}

void EventStorageImpl::removeEvents(const std::vector<StoredEvent>& events,
                                    std::function<void()> applied) {
    const auto& deps = dependencies();
    std::set<std::string> ids;
    for (const StoredEvent& event : events) {
        ids.insert(event.id);
    }
    {
        std::unique_lock guard(lock_);
        if (startupChanges_) {
            const auto failure = startupChanges_->remove(std::move(ids), std::move(applied));
            guard.unlock();
            if (failure) {
                reportWriteError(*failure);
            }
            return;
        }
    }
    deps.eventStorageQueue->add([self = shared_from_this(), ids = std::move(ids),
                                 applied = std::move(applied)] {
        self->applyChange(
            [&ids](std::vector<StoredEvent>& list) {
                std::erase_if(list,
                              [&ids](const StoredEvent& event) { return ids.contains(event.id); });
            },
            self->journal_ && !ids.empty() ? PendingEventJournal::removalLine(ids) : std::string());
        if (applied) {
            applied();
        }
    });
}

void EventStorageImpl::applyChange(const std::function<void(std::vector<StoredEvent>&)>& edit,
                                   const std::string& line) {
    if (journal_) {
        // The list is read here without the lock: only this queue changes it.
        {
            const std::scoped_lock guard(lock_);
            edit(pendingEvents_);
        }
        if (line.empty()) {
            return;
        }
        try {
            journal_->append(line, pendingEvents_);
        } catch (const sys::StateFileError& error) {
            // The timer and the session end retry with the whole list.
            const std::scoped_lock guard(lock_);
            isDirty_ = true;
            reportWriteError(error.what());
        }
        return;
    }
    {
        const std::scoped_lock guard(lock_);
        edit(pendingEvents_);
        isDirty_ = true;
    }
    if (dependencies().backgroundChecker.isInBackground()) {
        write();
    }
}

void EventStorageImpl::write() {
    std::vector<StoredEvent> snapshot;
    {
        const std::scoped_lock guard(lock_);
        snapshot = pendingEvents_;
        isDirty_ = false;
    }
    const auto& deps = dependencies();
    if (journal_) {
        try {
            journal_->rewrite(snapshot);
        } catch (const sys::StateFileError& error) {
            const std::scoped_lock guard(lock_);
            isDirty_ = true;
            reportWriteError(error.what());
        }
        return;
    }
    try {
        deps.kvStorage->set(sys::JSONEncoder().encode(snapshot), key());
    } catch (const sys::EncodingError& error) {
        // The stored list stays as it was; the next change writes again.
        reportWriteError(error.debugDescription());
    }
}

void EventStorageImpl::reportWriteError(const std::string& description) const {
    dependencies().lurkwell.track(
        lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::error, {"event_storage_write_error"},
                             "Could not store the pending events", std::nullopt,
                             {{"debug_description", description}}),
        __FILE__, __func__, __LINE__);
}

void EventStorageImpl::timerStep() {
    if (!pendingEventsAreDirty()) {
        return;
    }
    dependencies().eventStorageQueue->add([self = shared_from_this()] { self->write(); });
}

void EventStorageImpl::onSessionEnd() {
    dependencies().eventStorageQueue->add([self = shared_from_this()] {
        // The file already holds every change that could be written.
        if (self->journal_ && !self->pendingEventsAreDirty()) {
            return;
        }
        self->write();
    });
}

bool EventStorageImpl::pendingEventsAreDirty() const {
    const std::scoped_lock guard(lock_);
    return isDirty_;
}

void EventStorageImpl::onSessionStart() {
    if (!cancellable_) {
        startTimer();
    }
}

} // namespace vesko
