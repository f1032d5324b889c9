// Child-controller operations for Frittle controllers: adding one into a container view,
// replacing the one a container shows with a view transition, and taking one out.
#pragma once

#include "libs/ui/FrittleSCA/FrittleViewController.hpp"

#include <functional>
#include <memory>

namespace frittlesca {

// Makes `child` a child of `parent`, adds its root view to `container` (no frame is set) and
// tells the child it moved.
void add(sys::ui::ViewController& parent, const std::shared_ptr<AnyFrittleViewController>& child,
         sys::ui::View& container);

// Replaces the controller whose root view is the container's last subview with `child`, by a
// view transition of `duration` seconds; nothing happens (and `completion` never runs) when the
// last subview is missing or is no Frittle view with a controller.
void transition(sys::ui::ViewController& parent,
                const std::shared_ptr<AnyFrittleViewController>& child, sys::ui::View& container,
                double duration, unsigned options, std::function<void()> completion = {});

// Takes the controller out of its parent and its root view out of the container; nothing when
// it has no parent.
void removeFromContainer(AnyFrittleViewController& controller);

} // namespace frittlesca
