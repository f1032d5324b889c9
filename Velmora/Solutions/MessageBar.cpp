/*
 * Puts a rounded bar of zero height near the bottom of a view, then grows it upward around its
 * text and removes it after a delay. attach comes before show, because show wraps the text to the
 * bar's width and keeps the bottom edge that attach chose.
 */
#include "Velmora/Solutions/MessageBar.hpp"

#include "Velmora/Shared/HexColor.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>
#include <limits>

namespace velmora {

using namespace sys::ui;

namespace {

constexpr double sideInset = 16;
constexpr double textInset = 14;

} // namespace

void MessageBar::didInit() {
    View::didInit();
    setBackgroundColor(colorWithHex("#1b1b1b").withAlphaComponent(0.92));
    layer()->setCornerRadius(12);
    setAccessibilityIdentifier(identifier);
    textLabel = make<Label>();
    textLabel->setFont(Font::systemFont(15));
    textLabel->setTextColor(Color::white());
    textLabel->setNumberOfLines(0);
    addSubview(textLabel);
}

std::shared_ptr<MessageBar> MessageBar::attach(View& view, const View* bannerSpace,
                                               double bottomInset) {
    auto bar = make<MessageBar>();
    double bottom = view.bounds().height() - view.safeAreaInsets().bottom - bottomInset;
    if (bannerSpace && bannerSpace->bounds().height() > 0) {
        // The banner may sit deeper in the view tree, so its top edge is converted into the
        // coordinates of the view that will hold the bar.
        bottom = bannerSpace->convert(Point{0, 0}, &view).y - bottomInset;
    }
    bar->setFrame(
        Rect{{sideInset, bottom}, {std::max(0.0, view.bounds().width() - 2 * sideInset), 0}});
    view.addSubview(bar);
    return bar;
}

void MessageBar::show(const std::string& text, std::chrono::milliseconds duration) {
    textLabel->setText(text);
    const double width = bounds().width();
    const double height = textLabel
                              ->sizeThatFits({std::max(0.0, width - 2 * textInset),
                                              std::numeric_limits<double>::max()})
                              .height +
                          2 * textInset;
    Rect frame = this->frame();
    // The bottom edge stays fixed: a bar at y 700 with height 0 and text 36 tall becomes 36 + 28 =
    // 64 high and moves to y 636.
    frame.origin.y = frame.maxY() - height;
    frame.size.height = height;
    setFrame(frame);
    std::weak_ptr<MessageBar> weakSelf = weakAs<MessageBar>();
    // The timer holds only a weak reference, so a bar that is already gone is not kept alive by
    // it.
    sys::mainLoop().postAfter(duration, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->removeFromSuperview();
        }
    });
}

void MessageBar::layoutSubviews() {
    View::layoutSubviews();
    textLabel->setFrame(Rect{{textInset, textInset},
                             {std::max(0.0, bounds().width() - 2 * textInset),
                              std::max(0.0, bounds().height() - 2 * textInset)}});
}

} // namespace velmora
