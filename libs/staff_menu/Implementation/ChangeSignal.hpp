// The change signal of an observed object: subscribers are told, at once and on the sending
// thread, each time the object is about to change. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace secretmenu {

class ChangeSignal {
public:
    // The subscriber is told until the returned token is released.
    using Subscription = std::shared_ptr<const std::function<void()>>;

    [[nodiscard]] Subscription subscribe(std::function<void()> onChange);
    void send();

private:
    std::vector<std::weak_ptr<const std::function<void()>>> subscribers_;
};

} // namespace secretmenu
