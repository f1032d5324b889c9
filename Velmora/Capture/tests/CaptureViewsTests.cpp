// The problem card's solving look and the pass-through view's hit testing.
#include "Velmora/Capture/EquationCardView.hpp"
#include "Velmora/Shared/PassThroughView.hpp"
#include "system/ui/Window.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;

// Checks two views without the capture screen around them: the problem card while it solves, and
// an overlay that lets touches through to what lies behind it. The card's spinner is found by
// counting the button's direct subviews that carry the indicator tag.
std::size_t indicators(const Button& button) {
    std::size_t count = 0;
    for (const auto& subview : button.subviews()) {
        count += subview->tag() == EquationCardView::loadingIndicatorTag ? 1 : 0;
    }
    return count;
}

TEST(EquationCardViewTest, SolvingLookHasOneSpinnerAndTheDisabledBackground) {
    auto card = EquationCardView::loadFromNib();
    card->setFrame(Rect{{0, 0}, {340, 210}});
    card->layoutIfNeeded();
    EXPECT_EQ(card->titleLabel->text(), "PROBLEM RECOGNIZED");
    EXPECT_EQ(card->button->title(normalState), "Solve");
    EXPECT_EQ(card->latexLabel->fontSize(), 20);
    card->setSolving(true);
    // The repeat is deliberate: a second call must not add a second spinner.
    card->setSolving(true);
    EXPECT_EQ(indicators(*card->button), 1u);
    EXPECT_FALSE(card->button->isEnabled());
    EXPECT_EQ(card->button->currentTitle(), "Solving...");
    const auto background = card->button->currentBackgroundImage();
    ASSERT_TRUE(background);
    // The first pixel's alpha: 0.3 * 255 = 76.5, rounded to 77. The green value of 210 below is
    // larger than that, so the colours are not premultiplied by alpha.
    EXPECT_EQ(background->pixels()[3], 77) << "alpha 0.3";
    EXPECT_EQ(background->pixels()[1], 210);
    card->setSolving(false);
    EXPECT_EQ(indicators(*card->button), 0u);
    EXPECT_TRUE(card->button->isEnabled());
    EXPECT_EQ(card->button->currentTitle(), "Solve");
}

TEST(PassThroughViewTest, OnlyVisibleInteractiveSubviewsTakeTouches) {
    auto window = make<Window>(Rect{{0, 0}, {200, 200}});
    auto behind = make<View>(Rect{{0, 0}, {200, 200}});
    auto overlay = make<PassThroughView>(Rect{{0, 0}, {100, 100}});
    auto button = make<View>(Rect{{10, 10}, {20, 20}});
    auto hidden = make<View>(Rect{{40, 10}, {20, 20}});
    hidden->setHidden(true);
    auto inert = make<View>(Rect{{70, 10}, {20, 20}});
    inert->setUserInteractionEnabled(false);
    auto child = make<View>(Rect{{0, 0}, {5, 5}});
    button->addSubview(child);
    // Sticks out of the overlay's bounds: taken where it lies, outside them too.
    auto outside = make<View>(Rect{{90, 40}, {40, 20}});
    for (const auto& subview : {button, hidden, inert, outside}) {
        overlay->addSubview(subview);
    }
    window->addSubview(behind);
    // Added after the view behind, so it is on top and is asked first. The view behind fills the
    // window and receives what the overlay lets through.
    window->addSubview(overlay);
    window->makeKeyAndVisible();
    struct Case {
        Point point;
        std::shared_ptr<View> expected;
    };
    // The child covers 10 to 15 in the window, so (12, 12) hits it and (20, 20) its parent. (50,
    // 20) and (80, 20) lie on the hidden and the inert view and fall through. The last view spans
    // x 90 to 130 and y 40 to 60, so (120, 50) hits it beyond the overlay's edge at 100, while
    // (120, 70) is below it.
    const std::vector<Case> cases{{{20, 20}, button},  {{12, 12}, child},    {{50, 50}, behind},
                                  {{50, 20}, behind},  {{80, 20}, behind},   {{150, 150}, behind},
                                  {{95, 50}, outside}, {{120, 50}, outside}, {{120, 70}, behind}};
    for (const auto& c : cases) {
        EXPECT_EQ(window->hitTest(c.point, nullptr), c.expected) << c.point.x << ", " << c.point.y;
    }
}

} // namespace
} // namespace velmora
