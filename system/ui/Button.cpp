/*
 * Keeps a button's content in one map per property, keyed by control state, and shows the entries
 * for the current state. Setters for the title, its colour and the image store the value and call
 * refreshContent(), which copies the current entries into the label and the image view; a state
 * change does the same. layoutSubviews() then places both parts side by side, using rectangles
 * worked out from the insets, the alignment and the part sizes. didInit() has to run before
 * layout, since it creates the two subviews.
 */
#include "system/ui/Button.hpp"

#include "system/ui/TextMeasurer.hpp"

#include <algorithm>

namespace sys::ui {
namespace {

// Positive insets shrink the rectangle and negative ones grow it: width 100 with left 10 and right
// 20 becomes 70, starting 10 further right. Insets larger than the rectangle give a negative size,
// which titleRect() limits to 0 for its width.
Rect inset(const Rect& rect, const EdgeInsets& insets) {
    return Rect{{rect.origin.x + insets.left, rect.origin.y + insets.top},
                {rect.size.width - insets.left - insets.right,
                 rect.size.height - insets.top - insets.bottom}};
}

} // namespace

Button::Button(ButtonType type)
    : type_(type) {}

Button::Button(Rect frame, ButtonType type)
    : Control(frame)
    , type_(type) {}

void Button::didInit() {
    Control::didInit();
    titleLabel_ = make<Label>();
    titleLabel_->setFont(Font::systemFont(15));
    imageView_ = make<ImageView>();
    addSubview(imageView_);
    addSubview(titleLabel_);
    // Shows whatever the setters stored before the label existed, when refreshContent() returned
    // early.
    refreshContent();
}

template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
    // The state has to match a key exactly; there is no search for a nearest state before falling
    // back to normal.
    if (auto found = values.find(state); found != values.end()) {
        return found->second;
    }
    if (auto found = values.find(normalState); found != values.end()) {
        return found->second;
    }
    return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    if (title) {
        // An empty string is stored like any other title and so hides the normal one; passing no
        // title removes the entry and lets the fallback work again.
        titles_[state] = std::move(*title);
    } else {
        titles_.erase(state);
    }
    refreshContent();
}

std::optional<std::string> Button::title(unsigned state) const {
    return lookup(titles_, state);
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state) {
    if (title) {
        attributedTitles_[state] = std::move(*title);
    } else {
        attributedTitles_.erase(state);
    }
    refreshContent();
}

std::optional<AttributedString> Button::attributedTitle(unsigned state) const {
    return lookup(attributedTitles_, state);
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    if (color) {
        // Unlike operator[], insert_or_assign does not need a default-constructed Color.
        titleColors_.insert_or_assign(state, *color);
    } else {
        titleColors_.erase(state);
    }
    refreshContent();
}

std::optional<Color> Button::titleColor(unsigned state) const {
    return lookup(titleColors_, state);
}

void Button::setTitleShadowColor(std::optional<Color> color, unsigned state) {
    if (color) {
        titleShadowColors_.insert_or_assign(state, *color);
    } else {
        titleShadowColors_.erase(state);
    }
}

std::optional<Color> Button::titleShadowColor(unsigned state) const {
    return lookup(titleShadowColors_, state);
}

void Button::setImage(std::shared_ptr<const Image> image, unsigned state) {
    if (image) {
        images_[state] = std::move(image);
    } else {
        images_.erase(state);
    }
    refreshContent();
}

std::shared_ptr<const Image> Button::image(unsigned state) const {
    // The setter erases instead of storing null, so null here means that neither the state nor
    // normal has an image.
    return lookup(images_, state).value_or(nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<const Image> image, unsigned state) {
    if (image) {
        backgroundImages_[state] = std::move(image);
    } else {
        backgroundImages_.erase(state);
    }
}

std::shared_ptr<const Image> Button::backgroundImage(unsigned state) const {
    return lookup(backgroundImages_, state).value_or(nullptr);
}

Color Button::currentTitleColor() const {
    if (auto color = titleColor(state())) {
        return *color;
    }
    return type_ == ButtonType::system ? tintColor() : Color::white();
}

void Button::setContentEdgeInsets(EdgeInsets insets) {
    contentEdgeInsets_ = insets;
    // The content insets are part of the intrinsic size, so the superview may need to fit the
    // button again. The title and image insets below shift the parts within the button and ask for
    // layout alone.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets insets) {
    titleEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
    imageEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
    horizontal_ = alignment;
    setNeedsLayout();
}

ContentHorizontalAlignment Button::effectiveContentHorizontalAlignment() const {
    switch (horizontal_) {
    case ContentHorizontalAlignment::leading:
        return ContentHorizontalAlignment::left;
    case ContentHorizontalAlignment::trailing:
        return ContentHorizontalAlignment::right;
    default:
        return horizontal_;
    }
}

void Button::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
    vertical_ = alignment;
    setNeedsLayout();
}

void Button::stateDidChange() {
    refreshContent();
}

void Button::refreshContent() {
    // Setters can run before didInit() has made the subviews; the values wait in the maps until
    // then.
    if (!titleLabel_) {
        return;
    }
    // Has to be read before the label is changed, because titleSize() measures what the label
    // holds at that moment.
    const Size before = intrinsicContentSize();
    const unsigned current = state();
    // An attributed title wins over a plain one, even through the fallback: with an attributed
    // title for normal and a plain one for the current state, the attributed one is shown, and
    // titleColor() is not consulted.
    if (auto attributed = attributedTitle(current)) {
        titleLabel_->setAttributedText(std::move(attributed));
    } else {
        titleLabel_->setText(title(current));
        titleLabel_->setTextColor(currentTitleColor());
    }
    imageView_->setImage(image(current));
    // Like the image view: the superview lays out again only when the size it fits changed.
    if (intrinsicContentSize() != before) {
        invalidateIntrinsicContentSize();
    }
    setNeedsLayout();
}

Size Button::titleSize() const {
    if (!titleLabel_ || !titleLabel_->text() || titleLabel_->text()->empty()) {
        return {0, 0};
    }
    return titleLabel_->intrinsicContentSize();
}

Size Button::imageSize() const {
    auto shown = currentImage();
    return shown ? shown->size() : Size{0, 0};
}

Rect Button::backgroundRect(const Rect& bounds) const {
    return bounds;
}

Rect Button::contentRect(const Rect& bounds) const {
    return inset(bounds, contentEdgeInsets_);
}

namespace {

// Places a width-`width` part whose run of `total` starts at `offset` inside `area`.
double placeX(const Rect& area, ContentHorizontalAlignment alignment, double total, double offset) {
    switch (alignment) {
    case ContentHorizontalAlignment::left:
    case ContentHorizontalAlignment::fill:
    case ContentHorizontalAlignment::leading:
        return area.origin.x + offset;
    case ContentHorizontalAlignment::right:
    case ContentHorizontalAlignment::trailing:
        return area.origin.x + area.size.width - total + offset;
    case ContentHorizontalAlignment::center:
        break;
    }
    return area.origin.x + (area.size.width - total) / 2 + offset;
}

double placeY(const Rect& area, ContentVerticalAlignment alignment, double height) {
    switch (alignment) {
    case ContentVerticalAlignment::top:
    // Fill starts at the top because the callers have already stretched the part to the full
    // height.
    case ContentVerticalAlignment::fill:
        return area.origin.y;
    case ContentVerticalAlignment::bottom:
        return area.origin.y + area.size.height - height;
    case ContentVerticalAlignment::center:
        break;
    }
    return area.origin.y + (area.size.height - height) / 2;
}

} // namespace

Rect Button::titleRect(const Rect& content) const {
    const Rect area = inset(content, titleEdgeInsets_);
    const Size image = imageSize();
    Size title = titleSize();
    // The image keeps its width and the title gives way: in 100 points with an image of 20, a
    // title of 90 is cut to 80. The outer limit stops the width going negative when the image
    // alone is too wide.
    title.width = std::max(0.0, std::min(title.width, area.size.width - image.width));
    const auto alignment = effectiveContentHorizontalAlignment();
    if (alignment == ContentHorizontalAlignment::fill) {
        // With fill the title takes the whole width left beside the image, however short its text
        // is.
        title.width = std::max(0.0, area.size.width - image.width);
    }
    if (vertical_ == ContentVerticalAlignment::fill) {
        title.height = area.size.height;
    }
    const double total = image.width + title.width;
    return Rect{
        {placeX(area, alignment, total, image.width), placeY(area, vertical_, title.height)},
        title};
}

Rect Button::imageRect(const Rect& content) const {
    const Rect area = inset(content, imageEdgeInsets_);
    Size image = imageSize();
    const Size title = titleSize();
    // Limits the title width as titleRect() does, so both compute the same run and the parts meet
    // without a gap when their insets are equal. An image of 20 and a title of 50 centred in 100
    // start at 15 and 35.
    const double titleWidth = std::max(0.0, std::min(title.width, area.size.width - image.width));
    if (vertical_ == ContentVerticalAlignment::fill) {
        image.height = area.size.height;
    }
    const double total = image.width + titleWidth;
    return Rect{{placeX(area, effectiveContentHorizontalAlignment(), total, 0),
                 placeY(area, vertical_, image.height)},
                image};
}

// The widths add up while the taller part sets the height. An image of 20 by 20 and a title of 50
// by 18 with content insets of 5 all round give 80 by 30. Title and image insets are not counted.
Size Button::intrinsicContentSize() const {
    const Size title = titleSize();
    const Size image = imageSize();
    return {image.width + title.width + contentEdgeInsets_.left + contentEdgeInsets_.right,
            std::max(image.height, title.height) + contentEdgeInsets_.top +
                contentEdgeInsets_.bottom};
}

// The offered size is ignored, so the result can be larger than the space available.
Size Button::sizeThatFits(Size) const {
    return intrinsicContentSize();
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    // Both parts are placed from the same content rectangle, each then applying its own insets.
    const Rect content = contentRect(bounds());
    titleLabel_->setFrame(titleRect(content));
    imageView_->setFrame(imageRect(content));
}

} // namespace sys::ui
