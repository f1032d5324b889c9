// Stands for the platform's scenes: a connected scene of the application, of which a window scene
// holds windows (made on it, in the order they were made).
#pragma once

#include "system/ui/Window.hpp"

#include <memory>
#include <vector>

namespace sys::ui {

class Scene {
public:
    virtual ~Scene() = default;
};

class WindowScene : public Scene {
public:
    // A new window on this scene, covering the main screen.
    std::shared_ptr<Window> makeWindow();
    // The scene's windows that still exist, in the order they were made.
    std::vector<std::shared_ptr<Window>> windows() const;
    // The first of them that is the application's key window.
    std::shared_ptr<Window> keyWindow() const;

private:
    std::vector<std::weak_ptr<Window>> windows_;
};

} // namespace sys::ui
