/*
 * Builds the function table of a SessionListener over two registries of handlers, one per signal.
 * A registration stores its handler under a fresh UUID, and the token carrying that UUID takes it
 * out again. In the live listener the first handler also installs the notification observer, and
 * the last one to leave removes it. A notification or a manual trigger ends in raise, which calls
 * the handlers. The closures share ownership of the registries, which therefore outlive the
 * function that made them.
 */
#include "libs/analytics/Sources/Core/SessionListener.hpp"

#include "system/foundation/NotificationCenter.hpp"
#include "system/ui/Application.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vesko {
namespace {

// One signal's handlers, and for the live listener its notification observer. The observer's
// slot is guarded by the registry's lock, so registrations and detachments racing on two
// threads neither install two observers nor lose one.
class Registry {
public:
    using Observe = std::function<std::function<void()>(SessionListener::Handler)>;

    explicit Registry(Observe observe = {})
        : observe_(std::move(observe)) {}

    // `self` must own this registry: the observer's block keeps only a weak pointer made from it,
    // so an installed observer neither keeps the registry alive nor calls into one that is gone.
    SessionListener::CancelToken add(SessionListener::Handler handler,
                                     const std::shared_ptr<Registry>& self) {
        SessionListener::CancelToken token{sys::UUID()};
        const std::scoped_lock guard(lock_);
        handlers_.emplace(token.uuid.uuidString(), std::move(handler));
        if (observe_ && !removeObserver_) {
            std::weak_ptr<Registry> weak = self;
            removeObserver_ = observe_([weak] {
                if (auto registry = weak.lock()) {
                    registry->raise();
                }
            });
        }
        return token;
    }

    void detach(const SessionListener::CancelToken& token) {
        std::function<void()> remove;
        {
            const std::scoped_lock guard(lock_);
            handlers_.erase(token.uuid.uuidString());
            if (handlers_.empty() && removeObserver_) {
                // Emptying the slot under the lock lets a later add install a new observer. The
                // removal itself runs once the lock is released, so it does not hold up threads
                // that need the registry.
                remove = std::exchange(removeObserver_, {});
            }
        }
        if (remove) {
            remove();
        }
    }

    // Handlers run in the order of their UUID texts, not of registration. One detached after the
    // copy was taken still runs this once.
    void raise() const {
        std::vector<SessionListener::Handler> copy;
        {
            const std::scoped_lock guard(lock_);
            for (const auto& [key, handler] : handlers_) {
                copy.push_back(handler);
            }
        }
        for (const auto& handler : copy) {
            handler();
        }
    }

private:
    mutable std::recursive_mutex lock_;
    std::map<std::string, SessionListener::Handler> handlers_;
    Observe observe_;
    std::function<void()> removeObserver_;
};

SessionListener makeListener(std::shared_ptr<Registry> start, std::shared_ptr<Registry> end,
                             bool disableAutomaticSession) {
    // Filled by position, so the order here must match the fields of SessionListener.
    return SessionListener{
        [start](SessionListener::Handler handler) { return start->add(std::move(handler), start); },
        [end](SessionListener::Handler handler) { return end->add(std::move(handler), end); },
        [start](const SessionListener::CancelToken& token) { start->detach(token); },
        [end](const SessionListener::CancelToken& token) { end->detach(token); },
        disableAutomaticSession,
    };
}

} // namespace

SessionListener SessionListener::live(Notifications notifications) {
    auto observer = [notifications](std::string signal) {
        return [notifications, signal](Handler block) {
            return notifications.observe(signal, std::move(block));
        };
    };
    return makeListener(std::make_shared<Registry>(observer("willEnterForeground")),
                        std::make_shared<Registry>(observer("didEnterBackground")), false);
}

SessionListener::ManualSessionListener::ManualSessionListener() {
    auto start = std::make_shared<Registry>();
    auto end = std::make_shared<Registry>();
    witness = makeListener(start, end, true);
    // Each trigger holds its registry itself and works even without the witness.
    triggerSessionStart = [start] { start->raise(); };
    triggerSessionEnd = [end] { end->raise(); };
}

} // namespace vesko

namespace vesko {

SessionListener::Notifications SessionListener::Notifications::defaultCenter() {
    return Notifications{[](const std::string& signal, Handler block) -> std::function<void()> {
        const char* name = signal == "willEnterForeground"
                               ? sys::ui::ApplicationNotification::willEnterForeground
                               : sys::ui::ApplicationNotification::didEnterBackground;
        // Shared, so that every copy of the removal function acts on one token.
        auto token = std::make_shared<sys::NotificationToken>(
            sys::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [block = std::move(block)](const sys::Notification&) { block(); }));
        return [token] { token->remove(); };
    }};
}

} // namespace vesko
