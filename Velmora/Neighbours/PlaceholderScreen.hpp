// A plain screen that stands in for a screen another subsystem of the app provides, until that
// subsystem is built: black, with a line naming what it stands for.
#pragma once

#include "system/ui/Label.hpp"
#include "system/ui/ViewController.hpp"

#include <string>

namespace velmora {

class PlaceholderScreen : public sys::ui::ViewController {
public:
    explicit PlaceholderScreen(std::string standsFor);
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    const std::string& standsFor() const { return standsFor_; }

private:
    std::string standsFor_;
    std::shared_ptr<sys::ui::Label> label_;
};

// The articles list: first screen of the education tab.
class ArticlesListViewController : public PlaceholderScreen {
public:
    ArticlesListViewController()
        : PlaceholderScreen("Articles: to come") {}
};

} // namespace velmora
