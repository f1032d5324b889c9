/*
 * Places the visible arranged views one after another along the axis. layoutSubviews measures
 * them, lets the distribution adjust their lengths or the spacing, and then uses the alignment to
 * set size and position across the axis. intrinsicContentSize adds up the same measurements, so
 * the size the stack asks for matches what its views want before any stretching. The arranged list
 * is kept apart from the subviews and its order decides the layout. Each setter and each edit of
 * the list ends in changed(), which drops the old intrinsic size and asks for layout.
 */
#include "system/ui/StackView.hpp"

#include <algorithm>
#include <numeric>

namespace sys::ui {
namespace {

// The size of a view along (`along`) or across an axis: its intrinsic size, else its frame's.
double measure(const View& view, bool horizontal) {
    const Size intrinsic = view.intrinsicContentSize();
    const double value = horizontal ? intrinsic.width : intrinsic.height;
    // Each axis is tested by itself, so a view may have an intrinsic height and still take its
    // width from its frame. That frame may come from an earlier layout, so the result can depend
    // on it.
    if (value != noIntrinsicMetric) {
        return value;
    }
    return horizontal ? view.frame().size.width : view.frame().size.height;
}

bool hasIntrinsic(const View& view, bool horizontal) {
    const Size intrinsic = view.intrinsicContentSize();
    return (horizontal ? intrinsic.width : intrinsic.height) != noIntrinsicMetric;
}

} // namespace

StackView::StackView(std::vector<std::shared_ptr<View>> arrangedSubviews)
    : arranged_(std::move(arrangedSubviews)) {}

void StackView::didInit() {
    View::didInit();
    // The constructor only stores the views; they become subviews here.
    for (const auto& view : arranged_) {
        addSubview(view);
    }
}

void StackView::changed() {
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void StackView::setAxis(LayoutAxis axis) {
    axis_ = axis;
    changed();
}

void StackView::setDistribution(StackDistribution distribution) {
    distribution_ = distribution;
    changed();
}

void StackView::setAlignment(StackAlignment alignment) {
    alignment_ = alignment;
    changed();
}

void StackView::setSpacing(double spacing) {
    spacing_ = spacing;
    changed();
}

void StackView::setLayoutMarginsRelativeArrangement(bool relative) {
    marginsRelative_ = relative;
    changed();
}

void StackView::addArrangedSubview(const std::shared_ptr<View>& view) {
    insertArrangedSubview(view, arranged_.size());
}

void StackView::insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index) {
    std::erase(arranged_, view);
    // The index counts positions after the view's old entry is gone. Moving A to index 2 in A, B,
    // C first leaves B, C and then gives B, C, A. Adding A again passes 3, which is cut to 2, the
    // new end.
    index = std::min(index, arranged_.size());
    arranged_.insert(arranged_.begin() + static_cast<long>(index), view);
    if (view->superview().get() != this) {
        addSubview(view);
    }
    changed();
}

void StackView::removeArrangedSubview(const View* view) {
    std::erase_if(arranged_, [view](const auto& v) { return v.get() == view; });
    changed();
}

std::vector<std::shared_ptr<View>> StackView::visibleArranged() const {
    std::vector<std::shared_ptr<View>> visible;
    for (const auto& view : arranged_) {
        if (!view->isHidden()) {
            visible.push_back(view);
        }
    }
    return visible;
}

EdgeInsets StackView::arrangementInsets() const {
    return marginsRelative_ ? layoutMargins() : EdgeInsets{};
}

Size StackView::intrinsicContentSize() const {
    const bool horizontal = axis_ == LayoutAxis::horizontal;
    const auto views = visibleArranged();
    double along = 0;
    double across = 0;
    for (const auto& view : views) {
        along += measure(*view, horizontal);
        across = std::max(across, measure(*view, !horizontal));
    }
    // The count is unsigned, so without this test an empty stack would wrap round to a huge number
    // of gaps.
    if (views.size() > 1) {
        along += spacing_ * static_cast<double>(views.size() - 1);
    }
    const EdgeInsets m = arrangementInsets();
    return horizontal ? Size{along + m.left + m.right, across + m.top + m.bottom}
                      : Size{across + m.left + m.right, along + m.top + m.bottom};
}

Size StackView::sizeThatFits(Size) const {
    return intrinsicContentSize();
}

void StackView::layoutSubviews() {
    View::layoutSubviews();
    const auto views = visibleArranged();
    // Beyond this point the count is at least one, which the unsigned count - 1 and the divisions
    // by count rely on.
    if (views.empty()) {
        return;
    }
    const bool horizontal = axis_ == LayoutAxis::horizontal;
    const EdgeInsets m = arrangementInsets();
    const Rect b = bounds();
    const Rect area{{b.origin.x + m.left, b.origin.y + m.top},
                    {b.size.width - m.left - m.right, b.size.height - m.top - m.bottom}};
    const double length = horizontal ? area.size.width : area.size.height;
    const double breadth = horizontal ? area.size.height : area.size.width;
    const std::size_t count = views.size();
    const double gaps = spacing_ * static_cast<double>(count - 1);

    std::vector<double> sizes(count);
    for (std::size_t i = 0; i < count; ++i) {
        sizes[i] = measure(*views[i], horizontal);
    }
    const int axisIndex = horizontal ? 0 : 1;
    double spacing = spacing_;
    switch (distribution_) {
    case StackDistribution::fillEqually:
        std::fill(sizes.begin(), sizes.end(), (length - gaps) / static_cast<double>(count));
        break;
    case StackDistribution::fillProportionally: {
        const double total = std::accumulate(sizes.begin(), sizes.end(), 0.0);
        for (double& size : sizes) {
            // Sizes 10 and 30 in a length of 108 with one gap of 8 share 100 and become 25 and 75.
            // If every size is zero there are no proportions to keep, so the views share equally.
            size = total > 0 ? size / total * (length - gaps)
                             : (length - gaps) / static_cast<double>(count);
        }
        break;
    }
    case StackDistribution::equalSpacing:
    case StackDistribution::equalCentering: {
        const double total = std::accumulate(sizes.begin(), sizes.end(), 0.0);
        if (count > 1) {
            // The views keep their sizes and the gaps widen. Sizes adding up to 180 in a length of
            // 300 leave 120 for two gaps, so 60 each. The set spacing is the least allowed, so
            // views that are too long run past the end.
            spacing = std::max(spacing_, (length - total) / static_cast<double>(count - 1));
        }
        break;
    }
    case StackDistribution::fill: {
        // Positive when there is room to spare, negative when the views are too long: sizes 60 and
        // 80 with a gap of 10 leave 50 in a length of 200, and -30 in 120.
        const double extra = length - gaps - std::accumulate(sizes.begin(), sizes.end(), 0.0);
        if (extra == 0) {
            break;
        }
        // Views without an intrinsic size take the room first, shared equally; otherwise the
        // view that hugs least grows (the one resisting compression least shrinks), the last
        // of equals.
        std::vector<std::size_t> flexible;
        for (std::size_t i = 0; i < count; ++i) {
            if (!hasIntrinsic(*views[i], horizontal)) {
                flexible.push_back(i);
            }
        }
        if (!flexible.empty() && extra > 0) {
            for (std::size_t i : flexible) {
                sizes[i] += extra / static_cast<double>(flexible.size());
            }
            break;
        }
        std::size_t chosen = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const float priority = extra > 0
                                       ? views[i]->contentHuggingPriority(axisIndex)
                                       : views[i]->contentCompressionResistancePriority(axisIndex);
            const float best = extra > 0
                                   ? views[chosen]->contentHuggingPriority(axisIndex)
                                   : views[chosen]->contentCompressionResistancePriority(axisIndex);
            if (priority <= best) {
                chosen = i;
            }
        }
        // One view takes the whole difference. A shortage larger than its size stops at zero and
        // is not passed on: with 30 and -50, the remaining 20 runs past the end.
        sizes[chosen] = std::max(0.0, sizes[chosen] + extra);
        break;
    }
    }

    // Across the axis. Baseline alignment of a row sizes the views first, so that each
    // baseline is measured at the size the view gets.
    const bool baselines = horizontal && (alignment_ == StackAlignment::firstBaseline ||
                                          alignment_ == StackAlignment::lastBaseline);
    auto crossSize = [&](const View& view) {
        const double cross =
            alignment_ == StackAlignment::fill ? breadth : measure(view, !horizontal);
        // A view larger than the stack's breadth is cut to it, so the centre and trailing offsets
        // below do not go negative.
        return std::min(cross, breadth);
    };
    auto baselineOf = [&](const View& view) {
        return alignment_ == StackAlignment::lastBaseline ? view.lastBaselineOffset()
                                                          : view.firstBaselineOffset();
    };
    double maxBaseline = 0;
    if (baselines) {
        for (std::size_t i = 0; i < count; ++i) {
            // The origin is temporary; only the size matters for the baseline, and the loop below
            // sets the final frame.
            views[i]->setFrame(Rect{{0, 0}, {sizes[i], crossSize(*views[i])}});
            maxBaseline = std::max(maxBaseline, baselineOf(*views[i]));
        }
    }
    double position = horizontal ? area.origin.x : area.origin.y;
    for (std::size_t i = 0; i < count; ++i) {
        View& view = *views[i];
        const double cross = crossSize(view);
        const double start = horizontal ? area.origin.y : area.origin.x;
        double offset = 0;
        switch (alignment_) {
        case StackAlignment::fill:
        case StackAlignment::leading:
            offset = 0;
            break;
        case StackAlignment::center:
            offset = (breadth - cross) / 2;
            break;
        case StackAlignment::trailing:
            offset = breadth - cross;
            break;
        case StackAlignment::firstBaseline:
        case StackAlignment::lastBaseline:
            // The deepest baseline sets the line: with baselines at 12 and 20, the first view
            // moves down by 8. In a column these alignments place views at the leading edge.
            offset = baselines ? maxBaseline - baselineOf(view) : 0;
            break;
        }
        const Rect frame = horizontal ? Rect{{position, start + offset}, {sizes[i], cross}}
                                      : Rect{{start + offset, position}, {cross, sizes[i]}};
        view.setFrame(frame);
        // Uses the local spacing, which the equal distributions may have widened beyond the set
        // one.
        position += sizes[i] + spacing;
    }
}

} // namespace sys::ui
