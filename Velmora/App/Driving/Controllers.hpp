// Finding the screens the app shows: a controller of a type in the tree under a root, through
// its children and what it presents.
#pragma once

#include "system/ui/ViewController.hpp"

#include <memory>

namespace velmora::driving {

// The first controller of type T in the tree under `root`: its children and what it presents.
template <class T>
std::shared_ptr<T> findController(const std::shared_ptr<sys::ui::ViewController>& root) {
    if (!root) {
        return nullptr;
    }
    if (auto found = std::dynamic_pointer_cast<T>(root)) {
        return found;
    }
    for (const auto& child : root->children()) {
        if (auto found = findController<T>(child)) {
            return found;
        }
    }
    return findController<T>(root->presentedViewController());
}

} // namespace velmora::driving
