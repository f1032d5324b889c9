#include "system/ui/Label.hpp"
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

} // namespace
} // namespace sys::ui
