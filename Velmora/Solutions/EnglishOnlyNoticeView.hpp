// A one-line notice on a light card with a close button, telling the reader that the content
// below is in English only. Callers add the close button's action.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"

#include <memory>
#include <string>

namespace velmora {

class EnglishOnlyNoticeView : public sys::ui::View {
public:
    static constexpr const char* closeIdentifier = "EnglishOnlyNotice.close";

    explicit EnglishOnlyNoticeView(std::string message);
    void didInit() override;
    void layoutSubviews() override;

    const std::string message;
    std::shared_ptr<sys::ui::Label> messageLabel;
    std::shared_ptr<sys::ui::Button> closeButton;
};

} // namespace velmora
