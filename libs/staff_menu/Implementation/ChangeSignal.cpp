#include "libs/staff_menu/Implementation/ChangeSignal.hpp"

#include <algorithm>

namespace secretmenu {

ChangeSignal::Subscription ChangeSignal::subscribe(std::function<void()> onChange) {
    auto subscription = std::make_shared<const std::function<void()>>(std::move(onChange));
    std::erase_if(subscribers_, [](const auto& weak) { return weak.expired(); });
    subscribers_.push_back(subscription);
    return subscription;
}

void ChangeSignal::send() {
    // A subscriber may subscribe or unsubscribe while being told: tell the ones present now.
    const auto current = subscribers_;
    for (const auto& weak : current) {
        if (const auto subscriber = weak.lock()) {
            (*subscriber)();
        }
    }
}

} // namespace secretmenu
