/*
 * Keeps the open session as JSON in the key-value store and reports session starts and ends to the
 * event manager. start must come first: it reports the end of a session left in the store, may
 * open a new one, then starts the timer and follows the listener's signals. A repeating timer
 * writes the session's running length to a counter, from which a later start takes the duration of
 * a session that never recorded its end.
 */
#include "libs/analytics/Sources/Core/SessionManager.hpp"

#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/runtime/Fatal.hpp"

#include <chrono>

namespace vesko {
namespace {

using namespace std::chrono_literals;

template <class T>
storages::KVStorageKey<T> key(const char* name) {
    return storages::KVStorageKey<T>(name);
}

} // namespace

SessionManagerImpl::~SessionManagerImpl() {
    cancelTimer();
    if (unwrappedDependencies_) {
        if (startListenerToken_) {
            unwrappedDependencies_->sessionListener.detachSessionStart(*startListenerToken_);
        }
        if (endListenerToken_) {
            unwrappedDependencies_->sessionListener.detachSessionEnd(*endListenerToken_);
        }
    }
}

const SessionManagerDependencies& SessionManagerImpl::dependencies() const {
    if (!unwrappedDependencies_) {
        sys::fatal("Call start before using the SessionManager");
    }
    return *unwrappedDependencies_;
}

Session SessionManagerImpl::makeSession() const {
    const auto& deps = dependencies();
    return Session(deps.uuidProvider(), deps.timeProvider.time());
}

// Null when the key is absent or holds something other than data. JSON that does not decode as a
// session is answered as nothing, so the exception stays inside.
std::shared_ptr<const Session> SessionManagerImpl::storedSession(const char* name) const {
    const auto stored = dependencies().kvStorage->object(key<sys::Data>(name));
    const auto bytes = stored ? stored->as<sys::Data>() : std::nullopt;
    if (!bytes) {
        return nullptr;
    }
    return sessions_.value(*bytes, [](const sys::Data& json) -> std::optional<Session> {
        try {
            return sys::JSONDecoder().decode<Session>(json);
        } catch (const sys::DecodingError&) {
            return std::nullopt;
        }
    });
}

Session SessionManagerImpl::currentSession() {
    const auto& deps = dependencies();
    if (auto stored = storedSession(lastSessionKey)) {
        return *stored;
    }
    Session session = makeSession();
    // This session is not stored, so the next call makes another one with its own id and start
    // date.
    if (deps.sessionListener.disableAutomaticSession || deps.backgroundChecker.isInBackground()) {
        return session;
    }
    setCurrentSession(session);
    reportStart(session);
    return session;
}

void SessionManagerImpl::setCurrentSession(const Session& session) {
    const auto& deps = dependencies();
    // reportEnd removes only the first of these keys, so lastForegroundSession can still answer
    // with a session that has ended.
    for (const char* name : {lastSessionKey, lastForegroundSessionKey}) {
        try {
            deps.kvStorage->set(sys::JSONEncoder().encode(session), key<sys::Data>(name));
        } catch (const sys::EncodingError&) {
            // a session that cannot be encoded is not stored
        }
    }
}

Session SessionManagerImpl::lastForegroundSession() {
    if (auto stored = storedSession(lastForegroundSessionKey)) {
        return *stored;
    }
    return currentSession();
}

void SessionManagerImpl::reportStart(const Session& session) {
    const auto& deps = dependencies();
    SessionStartPayload payload{session.id, session.startDate.timeIntervalSince1970()};
    // Starting from zero, a session cut short before the first tick gets a duration of 0, not the
    // -1 that stands for a missing counter.
    deps.kvStorage->setValue(0.0, key<double>(counterKey));
    deps.eventManager->trackSession(SessionSubtype{payload});
}

void SessionManagerImpl::reportEnd(const SessionEndPayload& payload) {
    const auto& deps = dependencies();
    // Tracked before the keys are removed: if the process ends in between, the session is still
    // stored and the next start reports its end again instead of losing it.
    deps.eventManager->trackSession(SessionSubtype{payload});
    deps.kvStorage->removeValue(key<sys::Data>(lastSessionKey));
    deps.kvStorage->removeValue(key<double>(counterKey));
}

std::optional<SessionEndPayload> SessionManagerImpl::storedSessionEnd() const {
    const auto stored = storedSession(lastSessionKey);
    if (!stored) {
        return std::nullopt;
    }
    SessionEndPayload payload;
    payload.sessionStartId = stored->id;
    if (stored->endDate) {
        payload.crashed = false;
        payload.duration = stored->endDate->timeIntervalSince(stored->startDate);
    } else {
        // No end was recorded, so the last tick decides: a counter of 42.0 gives a duration of 42
        // seconds. The end timestamp below is the time of this call, not of the last tick.
        payload.crashed = true;
        payload.duration = dependencies().kvStorage->value(key<double>(counterKey)).value_or(-1.0);
    }
    payload.sessionData = stored->sessionData;
    payload.id = sys::UUID();
    payload.sessionEndTimestamp = sys::Date::now().timeIntervalSince1970();
    return payload;
}

void SessionManagerImpl::start(SessionManagerDependencies dependencies) {
    unwrappedDependencies_ = std::move(dependencies);
    const auto& deps = *unwrappedDependencies_;
    // Must precede setCurrentSession, which overwrites the stored session this end is built from.
    if (const auto end = storedSessionEnd()) {
        reportEnd(*end);
    }
    if (!deps.sessionListener.disableAutomaticSession && !deps.backgroundChecker.isInBackground()) {
        setCurrentSession(makeSession());
        reportStart(currentSession());
    }
    startTimer();
    // The listener kept in the dependencies holds these handlers, so a strong pointer would form a
    // cycle and the destructor would never detach them. The manager must be owned by a shared_ptr,
    // or the weak pointer is empty and the handlers do nothing.
    std::weak_ptr<SessionManagerImpl> weak = weak_from_this();
    startListenerToken_ = deps.sessionListener.onSessionStart([weak] {
        if (auto self = weak.lock()) {
            self->trackStartSession();
        }
    });
    endListenerToken_ = deps.sessionListener.onSessionEnd([weak] {
        if (auto self = weak.lock()) {
            self->trackEndSession();
        }
    });
}

void SessionManagerImpl::startTimer() {
    const auto& deps = dependencies();
    std::weak_ptr<SessionManagerImpl> weak = weak_from_this();
    const std::scoped_lock lock(timerLock_);
    // Replaces a running timer, so repeated starts do not leave two of them writing the counter.
    if (cancellable_) {
        cancellable_();
    }
    cancellable_ = deps.scheduler->schedule(1s, 1s, [weak](const auto&) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        const auto& deps = self->dependencies();
        // With no session stored, a tick in the foreground opens and reports one here, unless
        // automatic sessions are disabled.
        const Session session = self->currentSession();
        deps.kvStorage->setValue(deps.timeProvider.time().timeIntervalSince(session.startDate),
                                 key<double>(counterKey));
    });
}

void SessionManagerImpl::cancelTimer() {
    const std::scoped_lock lock(timerLock_);
    if (cancellable_) {
        cancellable_();
        cancellable_ = nullptr;
    }
}

void SessionManagerImpl::trackStartSession() {
    dependencies();
    // A session still open is ended first, so its end is reported before the new start. That also
    // cancels the timer, hence startTimer below.
    if (storedSession(lastSessionKey)) {
        trackEndSession();
    }
    setCurrentSession(makeSession());
    reportStart(currentSession());
    startTimer();
}

void SessionManagerImpl::trackEndSession() {
    // Cancelled before the keys are removed, since a later tick would write the counter again.
    cancelTimer();
    const auto& deps = dependencies();
    // Asked of the store, because currentSession could open a new session only to end it.
    if (!storedSession(lastSessionKey)) {
        return;
    }
    const Session session = currentSession();
    SessionEndPayload payload;
    payload.sessionStartId = session.id;
    payload.crashed = false;
    payload.duration = deps.timeProvider.time().timeIntervalSince(session.startDate);
    payload.sessionData = session.sessionData;
    payload.id = sys::UUID();
    payload.sessionEndTimestamp = sys::Date::now().timeIntervalSince1970();
    reportEnd(payload);
}

void SessionManagerImpl::changeSessionData(
    const std::function<void(tamblin::JSONValue::Object&)>& change) {
    // Held over the read, the change and the write, so that two changes made at once do not
    // overwrite each other.
    const std::scoped_lock lock(sessionDataLock_);
    Session session = currentSession();
    change(session.sessionData);
    setCurrentSession(session);
}

void SessionManagerImpl::setSessionData(const tamblin::JSONValue& value, const std::string& name) {
    changeSessionData([&](auto& data) { data[name] = value; });
}

void SessionManagerImpl::removeSessionData(const std::string& name) {
    changeSessionData([&](auto& data) { data.erase(name); });
}

// Merges the top level only, in one write: {"a":1,"b":2} with {"b":3,"c":4} becomes
// {"a":1,"b":3,"c":4}, and a nested object is replaced whole.
void SessionManagerImpl::mergeSessionData(const tamblin::JSONValue::Object& values) {
    changeSessionData([&](auto& data) {
        for (const auto& [name, value] : values) {
            data[name] = value;
        }
    });
}

} // namespace vesko
