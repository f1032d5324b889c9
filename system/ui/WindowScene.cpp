/*
 * Makes windows and finds them again through weak references, so the scene itself keeps no window
 * alive. Both lookups skip windows that have since been destroyed.
 */
#include "system/ui/WindowScene.hpp"

namespace sys::ui {

std::shared_ptr<Window> WindowScene::makeWindow() {
    auto window = std::make_shared<Window>();
    // Dead entries are cleared only here, so the list stops growing with windows long gone.
    std::erase_if(windows_, [](const std::weak_ptr<Window>& held) { return held.expired(); });
    windows_.push_back(window);
    return window;
}

std::vector<std::shared_ptr<Window>> WindowScene::windows() const {
    std::vector<std::shared_ptr<Window>> alive;
    for (const auto& held : windows_) {
        if (auto window = held.lock()) {
            alive.push_back(std::move(window));
        }
    }
    return alive;
}

std::shared_ptr<Window> WindowScene::keyWindow() const {
    for (const auto& window : windows()) {
        if (window->isKeyWindow()) {
            return window;
        }
    }
    return nullptr;
}

} // namespace sys::ui
