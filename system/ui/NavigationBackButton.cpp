#include "system/ui/NavigationBackButton.hpp"

namespace sys::ui {

namespace {

// The chevron's area at the leading edge, the gap before the title included.
constexpr double chevronArea = 20;
constexpr double chevronWidth = 10;
constexpr double chevronHeight = 20;
constexpr double chevronThickness = 3;

// A chevron pointing left, its tip at `x`, centred on `midY`: the outline of a stroke of
// `chevronThickness`, with ends cut straight.
BezierPath chevronPath(double x, double midY) {
    BezierPath path;
    const double top = midY - chevronHeight / 2;
    const double bottom = midY + chevronHeight / 2;
    path.moveTo({x + chevronWidth, top});
    path.lineTo({x, midY});
    path.lineTo({x + chevronWidth, bottom});
    path.lineTo({x + chevronWidth + chevronThickness, bottom});
    path.lineTo({x + chevronThickness, midY});
    path.lineTo({x + chevronWidth + chevronThickness, top});
    path.close();
    return path;
}

} // namespace

NavigationBackButton::NavigationBackButton(std::string title, std::function<void()> action)
    : BarButton(std::move(title), FontWeight::regular)
    , action_(std::move(action)) {}

void NavigationBackButton::didInit() {
    BarButton::didInit();
    setAccessibilityIdentifier("BackButton");
    setContentEdgeInsets(EdgeInsets{0, chevronArea, 0, 0});
    chevron_ = make<ShapeLayer>();
    chevron_->setFillColor(tintColor());
    layer()->addSublayer(chevron_);
    addAction([this](Control&) { action_(); }, touchUpInside);
}

void NavigationBackButton::layoutSubviews() {
    BarButton::layoutSubviews();
    const Rect bounds = this->bounds();
    chevron_->setFrame(Rect{{0, 0}, {chevronArea, bounds.height()}});
    chevron_->setPath(chevronPath(2, bounds.height() / 2));
}

void NavigationBackButton::didMoveToSuperview() {
    BarButton::didMoveToSuperview();
    chevron_->setFillColor(tintColor());
}

} // namespace sys::ui
