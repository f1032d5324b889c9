// Keeps the on-receive subscriptions of a declarative screen's last build: each build subscribes
// the actions of its tree anew, and the subscriptions of the build before end with it. An action
// runs on the main thread: at once when its value is sent there, else posted to the main loop,
// where it runs only if its build's subscriptions still live by then.
#pragma once

#include "system/publishers/Cancellable.hpp"

#include <memory>

namespace sys::ui::declarative {

struct ViewNode;

class ReceiverSubscriptions {
public:
    // Ends the subscriptions there are and subscribes the on-receive actions of the tree under
    // `root`.
    void subscribe(const ViewNode& root);
    // Ends the subscriptions, also for actions already posted to the main loop.
    void end() { live_.reset(); }

private:
    std::shared_ptr<sys::publishers::CancellableSet> live_;
};

} // namespace sys::ui::declarative
