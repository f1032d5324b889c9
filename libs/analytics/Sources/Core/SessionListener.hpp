// Tells the library's components when a session starts and ends: handlers registered per
// signal with a token, raised by the application's foreground and background notifications (the
// live listener) or by the owner's triggers (the manual listener).
#pragma once

#include "system/foundation/UUID.hpp"

#include <functional>
#include <string>

namespace vesko {

struct SessionListener {
    using Handler = std::function<void()>;

    struct CancelToken {
        sys::UUID uuid;
        friend bool operator==(const CancelToken&, const CancelToken&) = default;
    };

    // How the live listener follows the application's notifications: `observe` installs an
    // observer of one signal ("willEnterForeground" or "didEnterBackground") that calls the
    // block on the posting thread and answers a function that removes it.
    struct Notifications {
        std::function<std::function<void()>(const std::string& signal, Handler block)> observe;

        // The application's foreground and background notifications on the default centre.
        static Notifications defaultCenter();
    };

    struct ManualSessionListener;

    std::function<CancelToken(Handler)> onSessionStart;
    std::function<CancelToken(Handler)> onSessionEnd;
    std::function<void(const CancelToken&)> detachSessionStart;
    std::function<void(const CancelToken&)> detachSessionEnd;
    bool disableAutomaticSession = false;

    // Start follows "willEnterForeground", end "didEnterBackground". An observer is installed
    // while a signal has handlers; handlers run on the posting thread, outside any lock, on a
    // copy of the registry taken when the signal was raised.
    static SessionListener live(Notifications notifications);
};

struct SessionListener::ManualSessionListener {
    ManualSessionListener();

    SessionListener witness;
    // Call every handler of the signal on the calling thread, on a copy of the registry taken
    // before the calls, so a handler may register or detach.
    std::function<void()> triggerSessionStart;
    std::function<void()> triggerSessionEnd;
};

} // namespace vesko
