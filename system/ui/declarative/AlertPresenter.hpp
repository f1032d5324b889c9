// Shows the alerts of a declarative screen from its host: the first alert in tree order whose
// binding is true is presented once the host presents nothing else, and the one it presented is
// dismissed when no alert wants showing any more. Choosing a button sets the binding false before
// the button's action runs.
#pragma once

#include "system/ui/AlertController.hpp"
#include "system/ui/ViewController.hpp"

#include <memory>

namespace sys::ui::declarative {

struct ViewNode;

class AlertPresenter {
public:
    // Brings what `host` presents in line with the alerts of the tree under `root`.
    void update(ViewController& host, const ViewNode& root);

private:
    std::weak_ptr<AlertController> shown_;
};

} // namespace sys::ui::declarative
