/*
 * Walks a built tree and stores the subscription of each receiver in a fresh set, whose lifetime
 * also decides whether posted actions may still run.
 */
#include "system/ui/declarative/ReceiverSubscriptions.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/ui/declarative/ViewNode.hpp"

#include <functional>

namespace sys::ui::declarative {

void ReceiverSubscriptions::subscribe(const ViewNode& root) {
    live_ = std::make_shared<sys::publishers::CancellableSet>();
    // Captures the set weakly, so that an action waiting in the main loop does not keep it alive
    // and finds it expired after `end()` or a newer `subscribe()`.
    const ViewValue::Deliver deliver =
        [alive = std::weak_ptr<const sys::publishers::CancellableSet>(live_)](
            std::function<void()> action) {
            if (sys::mainLoop().isMainThread()) {
                action();
                return;
            }
            sys::mainLoop().post([alive, action = std::move(action)] {
                if (!alive.expired()) {
                    action();
                }
            });
        };
    forEachNode(root, [&](const ViewNode& node) {
        for (const ViewValue::Receive& receive : node.value->receivers()) {
            receive(deliver).store(*live_);
        }
    });
}

} // namespace sys::ui::declarative
