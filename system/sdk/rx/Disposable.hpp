// Stands for the reactive-streams kit's disposable: the handle that ends a subscription.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace sys::rx {

/// Ends a subscription: `dispose` runs the action it was made with once, however often and from
/// whichever threads it is called. Copies share the action.
class Disposable {
public:
    Disposable()
        : state_(std::make_shared<State>()) {}
    explicit Disposable(std::function<void()> action)
        : state_(std::make_shared<State>()) {
        state_->action = std::move(action);
    }

    void dispose() const {
        std::function<void()> action;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->disposed) {
                return;
            }
            state_->disposed = true;
            action = std::move(state_->action);
        }
        if (action) {
            action();
        }
    }

private:
    struct State {
        std::mutex mutex;
        bool disposed = false;
        std::function<void()> action;
    };
    std::shared_ptr<State> state_;
};

} // namespace sys::rx
