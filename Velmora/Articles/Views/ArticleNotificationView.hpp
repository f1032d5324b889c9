// A grey notice of one line with a close button; the owner adds the close action.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"

#include <string>

namespace velmora::articles {

class ArticleNotificationView : public sys::ui::View {
public:
    explicit ArticleNotificationView(std::string message)
        : message_(std::move(message)) {}

    void didInit() override;
    void layoutSubviews() override;

    const std::string& message() const { return message_; }

    std::shared_ptr<sys::ui::Label> messageLabel;
    std::shared_ptr<sys::ui::Button> closeButton;

private:
    std::string message_;
};

} // namespace velmora::articles
