// Stands for the publisher framework's cancellable: the token that keeps a subscription alive.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace sys::publishers {

class Cancellable;

// The tokens an owner keeps; clearing or dropping it ends every subscription in it.
using CancellableSet = std::vector<Cancellable>;

// Ends its subscription when cancelled, when dropped, or when another token is moved into it.
class Cancellable {
public:
    Cancellable() = default;
    explicit Cancellable(std::function<void()> cancel)
        : cancel_(std::move(cancel)) {}
    Cancellable(Cancellable&& other) noexcept
        : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Cancellable& operator=(Cancellable&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Cancellable(const Cancellable&) = delete;
    Cancellable& operator=(const Cancellable&) = delete;
    ~Cancellable() { cancel(); }

    // Ends the subscription; later calls do nothing.
    void cancel() {
        if (auto cancel = std::exchange(cancel_, nullptr)) {
            cancel();
        }
    }

    // Hands the token to `set`, which keeps the subscription from now on.
    void store(CancellableSet& set) && { set.push_back(std::move(*this)); }

private:
    std::function<void()> cancel_;
};

} // namespace sys::publishers
