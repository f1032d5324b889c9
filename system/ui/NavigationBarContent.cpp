/*
 * Builds and places the views inside a navigation bar in two steps. The rebuild swaps the item
 * views for those of the top item and decides whether the title is large; the layout then gives
 * frames to whatever the rebuild left in the fields, and can run again by itself when only the
 * bounds change. Leading views are placed from the left edge and trailing ones from the right, and
 * an inline title gets the room between them. Background and hairline are made once and survive
 * later rebuilds.
 */
#include "system/ui/NavigationBarContent.hpp"

#include "system/ui/BarButton.hpp"
#include "system/ui/NavigationBackButton.hpp"
#include "system/ui/NavigationBar.hpp"
#include "system/ui/Screen.hpp"

#include <algorithm>

namespace sys::ui {

namespace {

constexpr double sideMargin = 16;
constexpr double backButtonMargin = 8;
constexpr double itemSpacing = 8;
constexpr double titleGap = 8;
constexpr double inlineTitleSize = 17;
constexpr double largeTitleSize = 34;

const Color systemBarBackground =
    Color::dynamic(Color::sRGB(0.97, 0.97, 0.97, 1), Color::sRGB(0.07, 0.07, 0.07, 1));
const Color hairlineColor = Color::dynamic(Color::sRGB(0, 0, 0, 0.3), Color::sRGB(1, 1, 1, 0.15));

// What the back button reads: the back item's own back button title, else its title, else
// "Back".
std::string backTitle(const NavigationItem& back) {
    if (const auto button = back.backBarButtonItem(); button && !button->title().empty()) {
        return button->title();
    }
    return back.title().empty() ? "Back" : back.title();
}

std::shared_ptr<Label> titleLabel(const std::string& text, Font font) {
    auto label = make<Label>();
    label->setText(text);
    label->setFont(std::move(font));
    // Layout may give the label less width than its text needs, so the end is cut with an
    // ellipsis.
    label->setLineBreakMode(LineBreakMode::byTruncatingTail);
    return label;
}

// The size a view takes in the row: bar buttons and labels their text's width and the row's
// height, other views their own size, or the size they fit when they have none.
Size rowSize(View& view) {
    if (dynamic_cast<Button*>(&view) || dynamic_cast<Label*>(&view)) {
        return {view.intrinsicContentSize().width, NavigationBar::rowHeight};
    }
    const Size own = view.frame().size;
    if (own.width > 0 && own.height > 0) {
        return own;
    }
    return view.sizeThatFits(Size{0, NavigationBar::rowHeight});
}

// Centres the view vertically in the first row: one 30 points high gets y = 7, and one higher than
// the row starts above it.
void placeInRow(View& view, double x, Size size) {
    view.setFrame(Rect{{x, (NavigationBar::rowHeight - size.height) / 2}, size});
}

} // namespace

// Both views go in at the lowest indexes, so item views added later lie over them, and neither
// takes touches.
void NavigationBarContent::makeBackground(NavigationBar& bar) {
    background_ = make<View>();
    background_->setUserInteractionEnabled(false);
    hairline_ = make<View>();
    hairline_->setUserInteractionEnabled(false);
    hairline_->setBackgroundColor(hairlineColor);
    bar.insertSubview(background_, 0);
    bar.insertSubview(hairline_, 1);
}

void NavigationBarContent::removeItemViews(const NavigationBar& bar) {
    std::vector<std::shared_ptr<View>> views = leading_;
    views.insert(views.end(), trailing_.begin(), trailing_.end());
    views.push_back(back_);
    views.push_back(title_);
    // A title view or custom view that was moved elsewhere meanwhile stays where it is.
    for (const auto& view : views) {
        // Skips the empty back_ and title_ slots too, which are null when the item showed neither.
        if (view && view->superview().get() == &bar) {
            view->removeFromSuperview();
        }
    }
    back_.reset();
    title_.reset();
    leading_.clear();
    trailing_.clear();
}

void NavigationBarContent::rebuild(NavigationBar& bar) {
    if (!background_) {
        makeBackground(bar);
    }
    background_->setBackgroundColor(bar.barTintColor().value_or(systemBarBackground));
    hairline_->setHidden(!bar.showsHairline());
    // Runs before the check for a top item, so that a bar whose last item went away is emptied as
    // well.
    removeItemViews(bar);
    const auto top = bar.topItem();
    if (!top) {
        return;
    }
    largeTitle_ = bar.showsLargeTitle();
    if (auto view = top->titleView()) {
        title_ = std::move(view);
        // A title view belongs in the first row, so it takes the inline path in layout even when
        // the bar shows large titles.
        largeTitle_ = false;
    } else if (!top->title().empty()) {
        title_ =
            largeTitle_
                ? titleLabel(top->title(), Font::systemFont(largeTitleSize, FontWeight::bold))
                : titleLabel(top->title(), Font::systemFont(inlineTitleSize, FontWeight::semibold));
    }
    if (title_) {
        bar.addSubview(title_);
    }
    const auto back = bar.backItem();
    if (back && !top->hidesBackButton() && top->leftBarButtonItems().empty()) {
        // The bar owns this content, which owns the button, which owns the action; a strong
        // reference here would close that circle and keep the bar alive.
        back_ = make<NavigationBackButton>(backTitle(*back), [weak = bar.weakAs<NavigationBar>()] {
            if (const auto shown = weak.lock()) {
                shown->goBack();
            }
        });
        bar.addSubview(back_);
    }
    for (const auto& item : top->leftBarButtonItems()) {
        leading_.push_back(BarButton::viewForItem(item));
        bar.addSubview(leading_.back());
    }
    for (const auto& item : top->rightBarButtonItems()) {
        trailing_.push_back(BarButton::viewForItem(item));
        bar.addSubview(trailing_.back());
    }
}

void NavigationBarContent::layout(const NavigationBar& bar) {
    if (!background_) {
        return;
    }
    const Rect bounds = bar.bounds();
    const double width = bounds.width();
    const double extension = bar.backgroundExtension();
    // With an extension of 20 and a bar 44 high, the background starts at y = -20 and is 64 high,
    // so its lower edge still meets the bar's.
    background_->setFrame(Rect{{0, -extension}, {width, bounds.height() + extension}});
    // One device pixel: a third of a point at scale 3. The lower limit of 1 keeps a scale of zero
    // from dividing.
    const double hairline = 1 / std::max(1.0, Screen::main().scale());
    hairline_->setFrame(Rect{{0, bounds.height() - hairline}, {width, hairline}});

    double leadingEnd = 0;
    double x = back_ ? backButtonMargin : sideMargin;
    std::vector<std::shared_ptr<View>> leading = leading_;
    if (back_) {
        leading.insert(leading.begin(), back_);
    }
    for (const auto& view : leading) {
        // The first view starts at the margin and later ones follow 8 points after the one before.
        // Without a back button, a 40-point item spans 16 to 56 and the next starts at 64.
        const Size size = rowSize(*view);
        placeInRow(*view, x, size);
        leadingEnd = x + size.width;
        x = leadingEnd + itemSpacing;
    }
    double trailingStart = width;
    x = width - sideMargin;
    for (const auto& view : trailing_) {
        // Works inward from the right edge: in a bar 320 wide, a 50-point item spans 254 to 304,
        // and the next one ends at 246.
        const Size size = rowSize(*view);
        trailingStart = x - size.width;
        placeInRow(*view, trailingStart, size);
        x = trailingStart - itemSpacing;
    }

    if (!title_) {
        return;
    }
    if (largeTitle_) {
        title_->setFrame(Rect{{sideMargin, NavigationBar::rowHeight},
                              {std::max(0.0, width - 2 * sideMargin),
                               std::max(0.0, bounds.height() - NavigationBar::rowHeight)}});
        return;
    }
    // Centred in the bar, moved or shortened to stay clear of the buttons.
    const double minX = leadingEnd + titleGap;
    const double maxX = trailingStart - titleGap;
    Size size = rowSize(*title_);
    size.width = std::clamp(size.width, 0.0, std::max(0.0, maxX - minX));
    const double centred = (width - size.width) / 2;
    // When the buttons leave no room, maxX falls below minX; the inner max keeps the upper limit
    // from dropping under the lower one, which std::clamp requires.
    placeInRow(*title_, std::clamp(centred, minX, std::max(minX, maxX - size.width)), size);
}

} // namespace sys::ui
