/*
 * Ties one observer's registration in a store to the lifetime of a token. The store is held
 * weakly, so a token does not keep it alive, and observer number 0 means that there is nothing to
 * end.
 */
#include "system/objectdb/NotificationToken.hpp"

#include "system/objectdb/Store.hpp"

#include <utility>

namespace sys::objectdb {

NotificationToken::NotificationToken(std::weak_ptr<Store> store, std::uint64_t observer)
    : store_(std::move(store))
    , observer_(observer) {}

// The source's number becomes 0, so its destructor cannot remove the observer that moved here.
NotificationToken::NotificationToken(NotificationToken&& other) noexcept
    : store_(std::move(other.store_))
    , observer_(std::exchange(other.observer_, 0)) {}

NotificationToken& NotificationToken::operator=(NotificationToken&& other) noexcept {
    if (this != &other) {
        // The observation held so far ends before the new one replaces it.
        invalidate();
        store_ = std::move(other.store_);
        observer_ = std::exchange(other.observer_, 0);
    }
    return *this;
}

NotificationToken::~NotificationToken() {
    invalidate();
}

// May be called again: the first call clears both fields. When the store is already gone there is
// no observer to remove.
void NotificationToken::invalidate() {
    if (const auto store = store_.lock(); store && observer_ != 0) {
        store->removeObserver(observer_);
    }
    observer_ = 0;
    store_.reset();
}

} // namespace sys::objectdb
