// Cuts the app's use into sessions: a session starts when the app comes to the foreground and
// ends when it goes to the background, each reported as a session event. The running session is
// kept in the key-value store with a counter refreshed every second, so that a session the
// process never ended is reported as crashed at the next start.
#pragma once

#include "libs/analytics/Sources/Core/BackgroundChecker.hpp"
#include "libs/analytics/Sources/Core/DecodedCache.hpp"
#include "libs/analytics/Sources/Core/EventManager.hpp"
#include "libs/analytics/Sources/Core/Session.hpp"
#include "libs/analytics/Sources/Core/SessionListener.hpp"
#include "libs/storage/Storages/KVStorage.hpp"
#include "libs/storage/TorvChronel/Scheduler.hpp"
#include "libs/storage/TorvChronel/TimeProvider.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vesko {

struct SessionManagerDependencies {
    BackgroundChecker backgroundChecker;
    std::shared_ptr<EventManager> eventManager;
    bool isProduction = false;
    std::shared_ptr<storages::KVStorage> kvStorage;
    std::shared_ptr<torvchronel::Scheduler> scheduler;
    torvchronel::TimeProvider timeProvider;
    std::function<sys::UUID()> uuidProvider;
    SessionListener sessionListener;
};

class SessionManager {
public:
    virtual ~SessionManager() = default;
    virtual Session currentSession() = 0;
    virtual Session lastForegroundSession() = 0;
    virtual void start(SessionManagerDependencies dependencies) = 0;
    virtual void setSessionData(const tamblin::JSONValue& value, const std::string& key) = 0;
    virtual void removeSessionData(const std::string& key) = 0;
    virtual void mergeSessionData(const tamblin::JSONValue::Object& data) = 0;
};

// The session-data operations each hold one lock across their read, change and write, so that
// concurrent changes are not lost.
class SessionManagerImpl : public SessionManager,
                           public std::enable_shared_from_this<SessionManagerImpl> {
public:
    static constexpr const char* lastSessionKey = "Vesko-Last-Session";
    static constexpr const char* lastForegroundSessionKey = "Vesko-Last-Foreground-Session";
    static constexpr const char* counterKey = "Vesko-Last-Session-Counter";

    ~SessionManagerImpl() override;

    Session currentSession() override;
    void setCurrentSession(const Session& session);
    Session lastForegroundSession() override;
    void start(SessionManagerDependencies dependencies) override;
    void setSessionData(const tamblin::JSONValue& value, const std::string& key) override;
    void removeSessionData(const std::string& key) override;
    void mergeSessionData(const tamblin::JSONValue::Object& data) override;

    void trackStartSession();
    void trackEndSession();

private:
    const SessionManagerDependencies& dependencies() const;
    Session makeSession() const;
    std::shared_ptr<const Session> storedSession(const char* key) const;
    void reportStart(const Session& session);
    void reportEnd(const SessionEndPayload& payload);
    std::optional<SessionEndPayload> storedSessionEnd() const;
    void startTimer();
    void cancelTimer();
    void changeSessionData(const std::function<void(tamblin::JSONValue::Object&)>& change);

    std::optional<SessionManagerDependencies> unwrappedDependencies_;
    // The stored session as last decoded, for both session keys (they mostly hold the same
    // bytes): each read fetches the stored bytes but decodes them only after they changed.
    mutable DecodedCache<Session> sessions_;
    std::mutex timerLock_;
    torvchronel::Scheduler::Cancel cancellable_;
    std::mutex sessionDataLock_;
    std::optional<SessionListener::CancelToken> startListenerToken_;
    std::optional<SessionListener::CancelToken> endListenerToken_;
};

} // namespace vesko
