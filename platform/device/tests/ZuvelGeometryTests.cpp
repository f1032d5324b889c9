/*
 * Checks view layout arithmetic: rounding to the pixel grid, placing and sizing views, text
 * baselines and the search for a descendant view. Several checks reuse one view, so an expected
 * frame depends on the calls before it. The baseline cases install a text measurer of known
 * metrics as the current one, which lets the expected values be worked out by hand.
 */
#include "platform/device/ZuvelGeometry.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/TextMeasurer.hpp"

#include <gtest/gtest.h>

namespace zuvel {
namespace {

constexpr PixelGrid twice{2};
constexpr PixelGrid thrice{3};

TEST(ZuvelGeometry, AlignsPositionsToTheNearestAndSizesToTheNextPixel) {
    // At three pixels per point the position 10.2 is 30.6 pixels and rounds to 31, while the size
    // 10.1 is 30.3 pixels and is raised to 31.
    EXPECT_DOUBLE_EQ(thrice.position(10.2), 31.0 / 3);
    EXPECT_DOUBLE_EQ(thrice.size(10.1), 31.0 / 3);
    EXPECT_DOUBLE_EQ(twice.position(10.2), 10.0);
    EXPECT_DOUBLE_EQ(twice.size(10.1), 10.5);
    // This is −20.5 pixels and goes to −21: a half rounds away from zero.
    EXPECT_DOUBLE_EQ(twice.position(-10.25), -10.5);

    auto view = sys::ui::make<View>();
    setZuvelFrame(*view, {{10.3, 20.25}, {100.1, 50.0}}, twice);
    EXPECT_EQ(view->frame(), (Rect{{10.5, 20.5}, {100.5, 50.0}}));
    setZuvelNSize(*view, {30.3, 10});
    // The left edge is what gets aligned: 100 − 30.3 = 69.7, or 139.4 pixels, becomes 139, so x is
    // 69.5 and the right edge ends at 99.8.
    setZuvelRight(*view, 100, twice);
    EXPECT_DOUBLE_EQ(view->frame().origin.x, 69.5);
    setZuvelNLeft(*view, 10.3);
    EXPECT_DOUBLE_EQ(view->frame().origin.x, 10.3);
    setZuvelCenter(*view, {50, 50}, thrice);
    EXPECT_DOUBLE_EQ(view->frame().origin.y, 45.0);
    EXPECT_DOUBLE_EQ(view->frame().size.width, 30.3);
}

TEST(ZuvelGeometry, HugsAndCentresInTheSuperview) {
    auto container = sys::ui::make<View>(Rect{{5, 5}, {200, 100}});
    auto a = sys::ui::make<View>(Rect{{0, 0}, {40.2, 10}});
    auto b = sys::ui::make<View>(Rect{{30, 5}, {50.7, 20.5}});
    container->addSubview(a);
    container->addSubview(b);
    // The far edges are 30 + 50.7 = 80.7 and 5 + 20.5 = 25.5, both raised to whole points; the
    // container's origin stays.
    zuvelHugSubviews(*container);
    EXPECT_EQ(container->frame(), (Rect{{5, 5}, {81, 26}}));
    auto empty = sys::ui::make<View>(Rect{{1, 1}, {9, 9}});
    zuvelHugSubviews(*empty);
    EXPECT_EQ(empty->frame().size, (Size{0, 0}));

    // (81 − 40.2) / 2 = 20.4 is 40.8 pixels, rounded to 41, hence 20.5.
    zuvelCenterInContainer(*a, twice);
    EXPECT_EQ(a->frame().origin, (Point{20.5, 8}));
    zuvelFillSuperview(*b);
    EXPECT_EQ(b->frame(), (Rect{{0, 0}, {81, 26}}));
}

// A view that asks for a fixed size.
struct Fixed : View {
    Size sizeThatFits(Size) const override { return {20.2, 10.4}; }
};

TEST(ZuvelGeometry, SizesToFitOnWholePoints) {
    auto view = sys::ui::make<Fixed>();
    view->setFrame({{3.5, 4}, {1, 7}});
    EXPECT_EQ(zuvelSizeWidthToFitWithDelta(*view, 2), 23);
    EXPECT_EQ(view->frame(), (Rect{{3.5, 4}, {23, 7}}));
    EXPECT_EQ(zuvelSizeToFitWidth(*view, 100), (Size{21, 11}));
    EXPECT_EQ(view->frame().origin, (Point{3.5, 4}));
    // The size is raised to 21 × 11 and grows to 22 × 12; from x 3.5 that reaches 25.5, and
    // rounding the frame outward to 3 and 26 makes it 23 wide.
    EXPECT_EQ(zuvelSizeToFitWithDelta(*view, {1, 1}), (Size{23, 12}));
    EXPECT_EQ(view->frame().origin, (Point{3, 4}));
}

// The deterministic measurer (a line 1.2 × the size, baseline 0.95 × it, descender −0.25 × it)
// with a leading of its own, so that the leading's part in a baseline shows.
class MeasurerWithLeading : public sys::ui::DeterministicTextMeasurer {
public:
    explicit MeasurerWithLeading(double leading)
        : leading_(leading) {}
    double leading(const sys::ui::Font&) const override { return leading_; }

private:
    double leading_;
};

TEST(ZuvelGeometry, BaselinesOfLabelsAndTheirSuperviews) {
    using sys::ui::Font;
    const Font font("Body", 20); // 10 wide per character, lines of 24
    struct Case {
        const char* name;
        std::string text;
        double leading;
        double baseline; // of the label at y 100, 200 wide and 60 high
    };
    // At 10 wide per character, 20 fit a line of 200, so 45 characters need three lines. A leading
    // of 3 lifts the baseline from 137 to 134.
    for (const Case& c : {
             // One line of 24 centred at 118; its baseline an ascender (19) below.
             Case{"one line", "Hi", 0, 137},
             // Three lines of 24 (72, taller than the label) from 94; the last line's baseline.
             Case{"wrapped", std::string(45, 'a'), 0, 94 + 72 - 5},
             Case{"with leading", "Hi", 3, 134},
         }) {
        SCOPED_TRACE(c.name);
        sys::ui::TextMeasurer::setCurrent(std::make_shared<MeasurerWithLeading>(c.leading));
        EXPECT_EQ(zuvelLeading(font), c.leading);
        auto container = sys::ui::make<View>(Rect{{0, 40}, {300, 300}});
        auto label = sys::ui::make<sys::ui::Label>(Rect{{10, 100}, {200, 60}});
        label->setFont(font);
        label->setText(c.text);
        container->addSubview(label);
        EXPECT_DOUBLE_EQ(zuvelBaselineY(*label), c.baseline);
        EXPECT_DOUBLE_EQ(zuvelSuperviewBaselineY(*label), 40 + c.baseline);

        // The label would move by 10.2 to 110.2, which is 220.4 pixels and settles at 110.
        setZuvelBaselineY(*label, c.baseline + 10.2, twice);
        EXPECT_DOUBLE_EQ(label->frame().minY(), 110);
        setZuvelSuperviewBaselineY(*label, 50 + c.baseline + 10, twice);
        EXPECT_DOUBLE_EQ(container->frame().minY(), 50) << "the superview moves";
        EXPECT_DOUBLE_EQ(label->frame().minY(), 110);
    }

    // Mixed fonts on one line: measured in the tallest run's font, 30 points (a line of 36).
    sys::ui::TextMeasurer::setCurrent(nullptr);
    // Narrower than its text, yet the text is measured as one line.
    auto label = sys::ui::make<sys::ui::Label>(Rect{{0, 100}, {40, 60}});
    label->setFont(font);
    sys::ui::AttributedString text("small LARGE");
    text.modifyAttributes(0, 5, [](sys::ui::TextAttributes& a) { a.font = Font("Body", 10); });
    text.modifyAttributes(6, 5, [](sys::ui::TextAttributes& a) { a.font = Font("Body", 30); });
    label->setAttributedText(text);
    EXPECT_DOUBLE_EQ(zuvelBaselineYOfSingleLineAttributedText(*label), 100 + 12 + 36 - 7.5);
    // From 140.5 to 150 is 9.5, which already lies on the half-point grid.
    setZuvelBaselineYOfSingleLineAttributedText(*label, 150, twice);
    EXPECT_DOUBLE_EQ(label->frame().minY(), 109.5);
}

TEST(ZuvelGeometry, FindsADirectSubviewBeforeADeeperOne) {
    auto root = sys::ui::make<View>();
    auto first = sys::ui::make<View>();
    auto deep = sys::ui::make<sys::ui::Label>();
    auto direct = sys::ui::make<sys::ui::Label>();
    first->addSubview(deep);
    root->addSubview(first);
    root->addSubview(direct);
    // The view first comes earlier and holds a label, but root's own subviews are looked through
    // before anything below them.
    EXPECT_EQ(zuvelFirstDescendantViewOfClass<sys::ui::Label>(root), direct);
    EXPECT_EQ(zuvelFirstDescendantViewOfClass<sys::ui::Label>(first), deep);
}

} // namespace
} // namespace zuvel
