// The articles subsystem's entry for the education tab: its start pushes the articles list onto
// the tab's navigation controller. The list is a placeholder until that subsystem is built, and
// no check for new articles is made.
#pragma once

#include "system/ui/NavigationController.hpp"

#include <memory>

namespace velmora {

class ArticlesCordinator {
public:
    explicit ArticlesCordinator(std::shared_ptr<sys::ui::NavigationController> navigationController)
        : navigationController(std::move(navigationController)) {}

    void start();

    std::shared_ptr<sys::ui::NavigationController> navigationController;
};

} // namespace velmora
