// Keeps a change observation alive; destroying or invalidating it ends the observation.
#pragma once

#include <cstdint>
#include <memory>

namespace sys::objectdb {

class Store;

class NotificationToken {
public:
    NotificationToken() = default;
    NotificationToken(std::weak_ptr<Store> store, std::uint64_t observer);
    NotificationToken(NotificationToken&& other) noexcept;
    NotificationToken& operator=(NotificationToken&& other) noexcept;
    NotificationToken(const NotificationToken&) = delete;
    NotificationToken& operator=(const NotificationToken&) = delete;
    ~NotificationToken();

    // No callback runs after this returns, not even one already handed to the executor.
    void invalidate();

private:
    std::weak_ptr<Store> store_;
    std::uint64_t observer_ = 0;
};

} // namespace sys::objectdb
