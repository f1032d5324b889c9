/*
 * Wires the activation observer and the floating button to two flags, menu shown and button
 * pinned, and derives the button window's visibility from them. Each path that changes a flag then
 * calls applyFabVisibility(), so the window follows both. The callbacks and the pin toggle hold
 * the manager weakly and do nothing once it is gone.
 */
#include "libs/staff_menu/Implementation/SecretMenuPresentationManager.hpp"

#include "system/foundation/UUID.hpp"
#include "system/runtime/MainLoop.hpp"

namespace secretmenu {
namespace {

SecretMenuItem::AlertTask selectPin(std::weak_ptr<SecretMenuPresentationManager> weak,
                                    bool pinned) {
    // The manager is main-thread only, so the task moves to the main loop first and locks the weak
    // pointer only after that hop.
    co_await sys::resumeOn(sys::mainLoop());
    if (const auto manager = weak.lock()) {
        manager->setFabPinned(pinned);
    }
    co_return std::nullopt;
}

} // namespace

std::shared_ptr<SecretMenuPresentationManager>
SecretMenuPresentationManager::make(std::shared_ptr<SecretMenuActivationObserver> observer) {
    std::shared_ptr<SecretMenuPresentationManager> manager(
        new SecretMenuPresentationManager(std::move(observer)));
    // The manager holds the observer and the button manager that store these callbacks, so
    // capturing it strongly would form a cycle and it would never be freed.
    const std::weak_ptr<SecretMenuPresentationManager> weak = manager;
    manager->activationObserver_->didUpdateSecretMenuVisibility = [weak](bool visible) {
        if (const auto self = weak.lock()) {
            self->isMenuVisible_ = visible;
            self->applyFabVisibility();
        }
    };
    manager->fabManager_.didToggleSecretMenuVisibility = [weak] {
        if (const auto self = weak.lock()) {
            self->activationObserver_->presentMenu();
        }
    };
    manager->fabManager_.didToggleFABVisibility = [weak] {
        if (const auto self = weak.lock()) {
            self->isFabPinned_ = !self->isFabPinned_;
            self->applyFabVisibility();
        }
    };
    return manager;
}

void SecretMenuPresentationManager::setFabPinned(bool pinned) {
    isFabPinned_ = pinned;
    applyFabVisibility();
}

void SecretMenuPresentationManager::applyFabVisibility() {
    // Pinned with the menu closed gives !(true && !false) = false, so the window shows; the other
    // three combinations hide it.
    fabManager_.window()->setWindowHidden(!(isFabPinned_ && !isMenuVisible_));
}

SecretMenuItem pinItem(std::weak_ptr<SecretMenuPresentationManager> manager) {
    return SecretMenuItem::Toggle{
        SecretMenuItem::Content{
            sys::UUID().uuidString(),
            [] { return std::string("Pin SecretMenu"); },
            [] { return std::optional<std::string>("📌"); },
            [] { return std::optional<std::string>(); },
        },
        true,
        [manager] {
            const auto held = manager.lock();
            return held && held->isFabPinned();
        },
        [manager](bool pinned) { return selectPin(manager, pinned); },
    };
}

} // namespace secretmenu
