// The promotion screen of Calmira: a title, a description, the product's picture and a button
// that opens the product's link for the screen's source.
#pragma once

#include "Velmora/Quiz/QuizInfo/Calmira.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ViewController.hpp"

namespace velmora {

class CalmiraViewController : public sys::ui::ViewController {
public:
    explicit CalmiraViewController(Calmira::Source source)
        : source(source) {}

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    sys::ui::StatusBarStyle preferredStatusBarStyle() const override {
        return sys::ui::StatusBarStyle::lightContent;
    }

    std::shared_ptr<sys::ui::Button> closeButton;
    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Label> descriptionLabel;
    std::shared_ptr<sys::ui::ImageView> iconImageView;
    std::shared_ptr<sys::ui::View> separatorView;
    std::shared_ptr<sys::ui::Button> actionButton;
    const Calmira::Source source;

private:
    std::shared_ptr<sys::ui::ImageView> background_;
    std::shared_ptr<sys::ui::View> grabber_;
    bool iPad_ = false;
};

} // namespace velmora
