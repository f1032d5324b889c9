/*
 * Hands out list views by identifier, reusing a waiting one before calling its factory.
 */
#include "system/ui/ReusePool.hpp"

namespace sys::ui {

void ReusePool::registerFactory(const std::string& identifier, Factory factory) {
    factories_[identifier] = std::move(factory);
    // Views made by the earlier factory are dropped, so the next dequeue uses the new one.
    waiting_.erase(identifier);
}

std::shared_ptr<ReusableView> ReusePool::dequeue(const std::string& identifier) {
    auto& queue = waiting_[identifier];
    if (!queue.empty()) {
        auto view = queue.back();
        queue.pop_back();
        // Only reused views are prepared; new ones come straight from the factory.
        view->prepareForReuse();
        return view;
    }
    auto factory = factories_.find(identifier);
    if (factory == factories_.end()) {
        return nullptr;
    }
    auto view = factory->second();
    ++made_;
    // `enqueue` files the view under this identifier when it returns.
    view->setReuseIdentifier(identifier);
    return view;
}

void ReusePool::enqueue(const std::shared_ptr<ReusableView>& view) {
    view->removeFromSuperview();
    waiting_[view->reuseIdentifier()].push_back(view);
}

std::size_t ReusePool::waiting(const std::string& identifier) const {
    auto found = waiting_.find(identifier);
    return found == waiting_.end() ? 0 : found->second.size();
}

} // namespace sys::ui
