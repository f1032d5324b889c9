/*
 * Builds a table row's subviews and places them by hand from the cell's bounds. The content view
 * is made in didInit, which must run before the label and image accessors, since they add to it on
 * first use. The separator is a sibling of the content view, so it is placed from the cell's own
 * bounds. layoutSubviews looks at the members directly rather than through the accessors, so
 * laying out a row doesn't create labels it never asked for.
 */
#include "system/ui/TableViewCell.hpp"

#include "system/ui/Screen.hpp"

#include <algorithm>

namespace sys::ui {

void TableViewCell::didInit() {
    ReusableView::didInit();
    contentView_ = make<View>(bounds());
    contentView_->setAutoresizingMask(flexibleWidth | flexibleHeight);
    addSubview(contentView_);
}

std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = make<Label>();
        contentView_->addSubview(textLabel_);
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    if (!detailTextLabel_) {
        detailTextLabel_ = make<Label>();
        // The size is picked once, when the label is made: 12 points under a subtitle cell's main
        // line, 17 beside the text in the other styles.
        detailTextLabel_->setFont(
            Font::systemFont(style_ == TableViewCellStyle::subtitle ? 12 : 17));
        contentView_->addSubview(detailTextLabel_);
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = make<ImageView>();
        contentView_->addSubview(imageView_);
    }
    return imageView_;
}

void TableViewCell::setSeparatorInset(EdgeInsets inset) {
    separatorInset_ = inset;
    placeSeparator();
}

void TableViewCell::setSeparator(std::optional<Color> color) {
    // Hiding keeps the view for the next colour, and a cell that never had a line makes none.
    if (!color) {
        if (separator_) {
            separator_->setHidden(true);
        }
        return;
    }
    if (!separator_) {
        separator_ = make<View>();
        // Keeps the line from taking touches meant for the row.
        separator_->setUserInteractionEnabled(false);
    }
    separator_->setBackgroundColor(color);
    separator_->setHidden(false);
    addSubview(separator_); // over the content
    placeSeparator();
}

std::shared_ptr<View> TableViewCell::separatorView() const {
    return separator_ && !separator_->isHidden() ? separator_ : nullptr;
}

// One device pixel high, along the bottom edge.
void TableViewCell::placeSeparator() {
    if (!separator_) {
        return;
    }
    const Size size = bounds().size;
    const double hairline = 1 / Screen::main().scale();
    // At a scale of 2 the line is 0.5 high, so a 320 by 44 row with the default inset has it at x
    // 16, y 43.5, 304 wide. Insets wider than the row give width 0, not a negative one.
    separator_->setFrame(
        Rect{{separatorInset_.left, size.height - hairline},
             {std::max(0.0, size.width - separatorInset_.left - separatorInset_.right), hairline}});
}

void TableViewCell::layoutSubviews() {
    // The content view fills the cell, so the frames worked out below from the cell's size hold in
    // its coordinates too.
    contentView_->setFrame(bounds());
    placeSeparator();
    ReusableView::layoutSubviews();
    const Size size = bounds().size;
    double x = 16;
    // An image view without an image takes no room. With one 20 wide, the text starts at 16 + 20 +
    // 16 = 52.
    if (imageView_ && imageView_->image()) {
        const Size image = imageView_->image()->size();
        imageView_->setFrame(Rect{{x, (size.height - image.height) / 2}, image});
        x += image.width + 16;
    }
    const double width = std::max(0.0, size.width - x - 16);
    // Stacking needs both labels; a subtitle cell with one of them falls through to the
    // full-height placement below.
    if (style_ == TableViewCellStyle::subtitle && textLabel_ && detailTextLabel_) {
        const double top = textLabel_->intrinsicContentSize().height;
        const double bottom = detailTextLabel_->intrinsicContentSize().height;
        // Centres the two lines as one block: heights of 20 and 14 in a 44 row give y 5, with the
        // detail at 25.
        const double y = (size.height - top - bottom) / 2;
        textLabel_->setFrame(Rect{{x, y}, {width, top}});
        detailTextLabel_->setFrame(Rect{{x, y + top}, {width, bottom}});
        return;
    }
    if (textLabel_) {
        textLabel_->setFrame(Rect{{x, 0}, {width, size.height}});
    }
    if (detailTextLabel_) {
        const Size detail = detailTextLabel_->intrinsicContentSize();
        detailTextLabel_->setFrame(
            Rect{{size.width - 16 - detail.width, 0}, {detail.width, size.height}});
    }
}

Size TableViewCell::sizeThatFits(Size size) const {
    double text = 0;
    if (textLabel_) {
        text += textLabel_->sizeThatFits(size).height;
    }
    // In the other styles the detail sits beside the text and adds no height. Lines of 20 and 14
    // give 34 + 22 = 56, while a lone line of 20 gives 42 and is raised to 44.
    if (detailTextLabel_ && style_ == TableViewCellStyle::subtitle) {
        text += detailTextLabel_->sizeThatFits(size).height;
    }
    return {size.width, std::max(44.0, text + 22)};
}

} // namespace sys::ui
