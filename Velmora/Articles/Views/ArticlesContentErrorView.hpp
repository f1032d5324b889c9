// A block that says the articles could not be loaded: a title, the caller's message and a
// button whose action the caller adds.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"

#include <string>

namespace velmora::articles {

class ArticlesContentErrorView : public sys::ui::View {
public:
    explicit ArticlesContentErrorView(std::string message)
        : messageString(std::move(message)) {}

    void didInit() override;
    void layoutSubviews() override;
    sys::ui::Size sizeThatFits(sys::ui::Size size) const override;

    std::string titleString;
    std::string messageString;
    std::string actionButtonString;
    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Label> messageLabel;
    std::shared_ptr<sys::ui::Button> actionButton;

private:
    double messageHeight(double width) const;
};

} // namespace velmora::articles
