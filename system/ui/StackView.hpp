// Stands for the platform's stack view: arranged subviews in a row or column, sized along the
// axis by the distribution (from their intrinsic sizes and hugging and compression-resistance
// priorities) and across it by the alignment. Hidden arranged views take no room.
#pragma once

#include "system/ui/View.hpp"

#include <memory>
#include <vector>

namespace sys::ui {

enum class LayoutAxis { horizontal, vertical };
enum class StackDistribution {
    fill,
    fillEqually,
    fillProportionally,
    equalSpacing,
    equalCentering
};
enum class StackAlignment { fill, leading, firstBaseline, center, trailing, lastBaseline };

class StackView : public View {
public:
    using View::View;
    explicit StackView(std::vector<std::shared_ptr<View>> arrangedSubviews);
    void didInit() override;

    LayoutAxis axis() const { return axis_; }
    void setAxis(LayoutAxis axis);
    StackDistribution distribution() const { return distribution_; }
    void setDistribution(StackDistribution distribution);
    StackAlignment alignment() const { return alignment_; }
    void setAlignment(StackAlignment alignment);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    bool isLayoutMarginsRelativeArrangement() const { return marginsRelative_; }
    void setLayoutMarginsRelativeArrangement(bool relative);

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    void addArrangedSubview(const std::shared_ptr<View>& view);
    void insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index);
    // Stops arranging the view; it stays a subview, as on the platform.
    void removeArrangedSubview(const View* view);

    void layoutSubviews() override;
    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;

private:
    std::vector<std::shared_ptr<View>> visibleArranged() const;
    EdgeInsets arrangementInsets() const;
    void changed();

    std::vector<std::shared_ptr<View>> arranged_;
    LayoutAxis axis_ = LayoutAxis::horizontal;
    StackDistribution distribution_ = StackDistribution::fill;
    StackAlignment alignment_ = StackAlignment::fill;
    double spacing_ = 0;
    bool marginsRelative_ = false;
};

} // namespace sys::ui
