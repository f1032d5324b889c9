// The text panel of an article card: the title on one line and the teaser on at most two.
#pragma once

#include "system/ui/Label.hpp"

#include <string>

namespace velmora::articles {

class ArticlePreviewContentView : public sys::ui::View {
public:
    void didInit() override;
    void layoutSubviews() override;

    void setTitle(std::string title);
    void setText(std::string text);
    const std::string& title() const { return title_; }
    const std::string& text() const { return text_; }

    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Label> textLabel;

private:
    std::string title_;
    std::string text_;
};

} // namespace velmora::articles
