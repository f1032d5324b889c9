// Shows a view controller in a declarative screen: the screen makes the controller with
// `instantiateVC` the first time it shows the bridge at its place, keeps it there as a child of
// its host, and never updates it.
#pragma once

#include "system/ui/ViewController.hpp"
#include "system/ui/declarative/ViewValue.hpp"

#include <functional>
#include <memory>

namespace frittlesca {

struct FrittleViewControllerRepresentable {
    std::function<std::shared_ptr<sys::ui::ViewController>()> instantiateVC;

    // The bridge as a value of the declarative screen.
    sys::ui::declarative::ViewValue body() const {
        return sys::ui::declarative::ViewValue::hostedController(instantiateVC);
    }
};

} // namespace frittlesca
