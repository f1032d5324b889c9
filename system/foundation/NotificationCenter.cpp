/*
 * Delivers notifications to registered blocks, synchronously on the posting thread. The observer
 * list is guarded by a mutex, and each registration lasts as long as the token that addObserver
 * returns. Posting copies the matching entries under the lock, then runs their blocks outside it,
 * so a block may itself post, add or remove observers.
 */
#include "system/foundation/NotificationCenter.hpp"

#include <algorithm>

namespace sys {

NotificationToken::NotificationToken(NotificationToken&& other) noexcept
    : center_(std::move(other.center_))
    , id_(other.id_) {
    // Id 0 marks an empty token, so the moved-from one removes nothing when destroyed.
    other.id_ = 0;
}

NotificationToken& NotificationToken::operator=(NotificationToken&& other) noexcept {
    if (this != &other) {
        // Ends this token's own registration first; overwriting the id would leave that observer
        // with no token to remove it.
        remove();
        center_ = std::move(other.center_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

NotificationToken::~NotificationToken() {
    remove();
}

void NotificationToken::remove() {
    if (id_ == 0) {
        return;
    }
    // The lock fails once the center is gone, so a token may outlive it.
    if (auto center = center_.lock()) {
        (*center)->remove(id_);
    }
    id_ = 0;
}

NotificationCenter::NotificationCenter()
    : self_(std::make_shared<NotificationCenter*>(this)) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationToken NotificationCenter::addObserver(std::string name, const void* object,
                                                  Block block) {
    std::lock_guard lock(mutex_);
    // Ids must never be 0, which tokens take as empty.
    const std::uint64_t id = nextId_++;
    observers_.push_back(
        Observer{id, std::move(name), object, std::make_shared<Block>(std::move(block))});
    return NotificationToken(self_, id);
}

void NotificationCenter::post(const Notification& notification) {
    // Sharing the block keeps it alive while it runs, even if its observer is removed meanwhile.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Block>>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const Observer& observer : observers_) {
            // An empty name or a null object in the observer matches any notification.
            const bool nameMatches = observer.name.empty() || observer.name == notification.name;
            const bool objectMatches = !observer.object || observer.object == notification.object;
            if (nameMatches && objectMatches) {
                matching.emplace_back(observer.id, observer.block);
            }
        }
    }
    for (const auto& [id, block] : matching) {
        bool stillRegistered = false;
        {
            std::lock_guard lock(mutex_);
            // Checked again before each call, so an observer removed by an earlier block is
            // skipped.
            stillRegistered = std::any_of(observers_.begin(), observers_.end(),
                                          [id](const Observer& o) { return o.id == id; });
        }
        if (stillRegistered) {
            (*block)(notification);
        }
    }
}

void NotificationCenter::post(std::string name, const void* object,
                              std::map<std::string, std::any> userInfo) {
    post(Notification{std::move(name), object, std::move(userInfo)});
}

void NotificationCenter::remove(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [id](const Observer& o) { return o.id == id; });
}

} // namespace sys
