#include "system/ui/Label.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/TextMeasurer.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace sys::ui {
namespace {

// The deterministic measurer, counting what it is asked.
class CountingMeasurer : public DeterministicTextMeasurer {
public:
    explicit CountingMeasurer(double widthFactor = 1)
        : widthFactor_(widthFactor) {}

    Size measure(const AttributedString& text, const Font& font, double maxWidth,
                 int maximumLines) const override {
        ++measures;
        const Size size = DeterministicTextMeasurer::measure(text, font, maxWidth, maximumLines);
        return {size.width * widthFactor_, size.height};
    }

    mutable int measures = 0;

private:
    double widthFactor_;
};

class LabelMeasuring : public ::testing::Test {
protected:
    void TearDown() override { TextMeasurer::setCurrent(nullptr); }

    std::shared_ptr<CountingMeasurer> install(double widthFactor = 1) {
        auto measurer = std::make_shared<CountingMeasurer>(widthFactor);
        TextMeasurer::setCurrent(measurer);
        return measurer;
    }
};

TEST_F(LabelMeasuring, TheIntrinsicSizeIsMeasuredAgainOnlyWhenWhatItDependsOnChanges) {
    const auto measurer = install();
    auto label = make<Label>();
    label->setFont(Font::systemFont(10)); // 5 points a character, 12 a line
    label->setText("abcd");
    EXPECT_EQ(label->intrinsicContentSize(), (Size{20, 12}));
    EXPECT_EQ(label->intrinsicContentSize(), (Size{20, 12}));
    EXPECT_EQ(measurer->measures, 1);

    // each change the size depends on is measured afresh
    const std::vector<std::pair<std::function<void()>, Size>> changes{
        {[&] { label->setText("abcdef"); }, {30, 12}},
        {[&] { label->setFont(Font::systemFont(20)); }, {60, 24}},
        {[&] { label->setAttributedText(AttributedString("ab")); }, {20, 24}},
        {[&] { label->setNumberOfLines(0); }, {20, 24}},
        {[&] {
             label->setText("ab cd");
             label->setPreferredMaxLayoutWidth(40);
         },
         {20, 48}},
    };
    for (const auto& [change, size] : changes) {
        const int before = measurer->measures;
        change();
        EXPECT_EQ(label->intrinsicContentSize(), size);
        EXPECT_EQ(label->intrinsicContentSize(), size);
        EXPECT_EQ(measurer->measures, before + 1);
    }
    // nor does a change that leaves the size as it is ask the measurer
    const int before = measurer->measures;
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::center);
    label->intrinsicContentSize();
    EXPECT_EQ(measurer->measures, before);
}

TEST_F(LabelMeasuring, AnotherMeasurerInstalledMeasuresTheSizeAgain) {
    install();
    auto label = make<Label>();
    label->setFont(Font::systemFont(10));
    label->setText("abcd");
    EXPECT_EQ(label->intrinsicContentSize(), (Size{20, 12}));
    const auto wider = install(2);
    EXPECT_EQ(label->intrinsicContentSize(), (Size{40, 12}));
    EXPECT_EQ(wider->measures, 1);
}

// A label of several lines held between two edges, with no preferred width, takes the height of
// the lines its laid-out width breaks it into, and follows that width when it changes; the view
// below it moves with its height.
TEST_F(LabelMeasuring, ALabelOfSeveralLinesWrapsAtTheWidthItsLayoutGivesIt) {
    install();
    auto container = make<View>(Rect{{0, 0}, {100, 400}});
    auto label = make<Label>();
    label->setFont(Font::systemFont(10)); // 5 points a character, 12 a line
    label->setNumberOfLines(2);
    label->setText("abcdefgh abcdefgh abcdefgh"); // 130 points on one line
    auto below = make<View>();
    for (const auto& view : std::vector<std::shared_ptr<View>>{label, below}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(view);
    }
    LayoutConstraint::activate({
        label->topAnchor().constraint(container->topAnchor()),
        label->leadingAnchor().constraint(container->leadingAnchor()),
        label->trailingAnchor().constraint(container->trailingAnchor()),
        below->topAnchor().constraint(label->bottomAnchor(), 10),
        below->leadingAnchor().constraint(container->leadingAnchor()),
        below->widthAnchor().constraint(10),
        below->heightAnchor().constraint(10),
    });
    const auto laidOut = [&] {
        container->layoutIfNeeded();
        container->layoutIfNeeded(); // the pass the new height asked for
    };
    laidOut();
    EXPECT_EQ(label->frame(), (Rect{{0, 0}, {100, 24}})) << "two lines of the 100 points";
    EXPECT_EQ(below->frame().origin.y, 34);

    container->setFrame(Rect{{0, 0}, {200, 400}});
    laidOut();
    EXPECT_EQ(label->frame(), (Rect{{0, 0}, {200, 12}})) << "one line fits the 200 points";
    EXPECT_EQ(below->frame().origin.y, 22);
}

} // namespace
} // namespace sys::ui
