// Closures to run after an object changed: each stays registered while the token `add` answered
// lives, so an observer that goes away needs no unregistering.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sys::ui {

class ChangeObservers {
public:
    [[nodiscard]] std::shared_ptr<void> add(std::function<void()> observer) {
        std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
        auto token = std::make_shared<std::function<void()>>(std::move(observer));
        observers_.push_back(token);
        return token;
    }

    // Runs the live observers in the order they were added; those added meanwhile wait for the
    // next change.
    void notify() {
        const auto observers = observers_;
        for (const auto& weak : observers) {
            if (const auto observer = weak.lock()) {
                (*observer)();
            }
        }
    }

    // Stores `value` in `field` and notifies, unless the field already holds an equal value.
    template <typename T>
    void change(T& field, T value) {
        if (field == value) {
            return;
        }
        field = std::move(value);
        notify();
    }

private:
    std::vector<std::weak_ptr<std::function<void()>>> observers_;
};

} // namespace sys::ui
