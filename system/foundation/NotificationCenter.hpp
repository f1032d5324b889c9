// Stands for the platform's notification centre: named notifications posted to the observers that
// registered for the name (and, when they asked, for one sender), on the posting thread.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sys {

struct Notification {
    std::string name;
    // The sender, compared by address only; nullptr when the poster named none.
    const void* object = nullptr;
    std::map<std::string, std::any> userInfo;
};

class NotificationCenter;

// Keeps one observer registered; destroying or resetting it removes the observer, so a block
// never runs after its owner has let go of the token.
class NotificationToken {
public:
    NotificationToken() = default;
    NotificationToken(NotificationToken&& other) noexcept;
    NotificationToken& operator=(NotificationToken&& other) noexcept;
    NotificationToken(const NotificationToken&) = delete;
    NotificationToken& operator=(const NotificationToken&) = delete;
    ~NotificationToken();

    void remove();
    bool isActive() const { return id_ != 0; }

private:
    friend class NotificationCenter;
    NotificationToken(std::weak_ptr<NotificationCenter*> center, std::uint64_t id)
        : center_(std::move(center))
        , id_(id) {}

    std::weak_ptr<NotificationCenter*> center_;
    std::uint64_t id_ = 0;
};

class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide centre.
    static NotificationCenter& defaultCenter();

    // Registers `block` for notifications called `name` (every name when empty) from `object`
    // (every sender when nullptr). The block runs on the posting thread, inside `post`.
    [[nodiscard]] NotificationToken addObserver(std::string name, const void* object, Block block);

    // Runs the matching observers in the order they registered; an observer removed meanwhile
    // (also by an earlier observer of the same post) does not run. Callable from any thread.
    void post(const Notification& notification);
    void post(std::string name, const void* object = nullptr,
              std::map<std::string, std::any> userInfo = {});

private:
    friend class NotificationToken;
    struct Observer {
        std::uint64_t id;
        std::string name;
        const void* object;
        std::shared_ptr<Block> block;
    };

    void remove(std::uint64_t id);

    std::shared_ptr<NotificationCenter*> self_;
    mutable std::mutex mutex_;
    std::vector<Observer> observers_;
    std::uint64_t nextId_ = 1;
};

} // namespace sys
