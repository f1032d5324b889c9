// The promotion card of the quiz tab's info section: the product's banner text on its picture,
// with a button that closes the card for good.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/TableViewCell.hpp"

#include <functional>

namespace velmora {

class QuizCalmiraTableViewCell : public sys::ui::TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "QuizCalmiraTableViewCell";
    enum class Action { close };

    /// One fifth of the card's width, plus 8 above.
    static double rowHeight(double tableWidth);

    void didInit() override;
    void prepareForReuse() override;
    void layoutSubviews() override;
    /// Dims the card; the row's own highlight is not used.
    void setHighlighted(bool highlighted) override;

    std::function<void(Action)> eventHandler;
    std::shared_ptr<sys::ui::View> content;
    std::shared_ptr<sys::ui::ImageView> backgroundImageView;
    std::shared_ptr<sys::ui::Label> label;
    std::shared_ptr<sys::ui::Button> closeButton;
};

} // namespace velmora
