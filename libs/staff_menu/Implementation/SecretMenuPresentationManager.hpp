// Ties the activation observer, the floating button and the menu's visibility together: the
// button's window is visible exactly while it is pinned and the menu is not shown. Lives for
// the process. Main thread only.
#pragma once

#include "libs/staff_menu/Implementation/SecretMenuActivationObserver.hpp"
#include "libs/staff_menu/Implementation/SecretMenuFAB.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"

#include <memory>

namespace secretmenu {

class SecretMenuPresentationManager
    : public std::enable_shared_from_this<SecretMenuPresentationManager> {
public:
    static std::shared_ptr<SecretMenuPresentationManager>
    make(std::shared_ptr<SecretMenuActivationObserver> activationObserver);

    bool isMenuVisible() const { return isMenuVisible_; }
    bool isFabPinned() const { return isFabPinned_; }
    // The "Pin SecretMenu" toggle.
    void setFabPinned(bool pinned);

    FABVisibilityManager& fabManager() { return fabManager_; }
    const std::shared_ptr<SecretMenuActivationObserver>& activationObserver() const {
        return activationObserver_;
    }

private:
    explicit SecretMenuPresentationManager(std::shared_ptr<SecretMenuActivationObserver> observer)
        : activationObserver_(std::move(observer)) {}
    void applyFabVisibility();

    bool isMenuVisible_ = false;
    bool isFabPinned_ = false;
    FABVisibilityManager fabManager_;
    std::shared_ptr<SecretMenuActivationObserver> activationObserver_;
};

// "📌 Pin SecretMenu": shows the manager's pin state, or off without a manager; selecting sets
// it on the main thread.
SecretMenuItem pinItem(std::weak_ptr<SecretMenuPresentationManager> manager);

} // namespace secretmenu
