// Stands for the skeleton-placeholder kit: while a skeleton is active on a view, the views
// marked skeletonable below it show grey placeholder blocks (a label shows lines), views marked
// to hide while it is active are hidden, and a collection view shows placeholder cells from its
// skeleton data source. Transitions and the sliding animation are recorded, not played: the
// blocks are drawn as a still gradient, so pictures of a loading screen show them.
#pragma once

#include "system/ui/CollectionView.hpp"
#include "system/ui/View.hpp"
#include "system/ui/geometry/Color.hpp"

#include <optional>
#include <string>
#include <vector>

namespace sys::sdk::skeleton {

/// How one view takes part; kept on the view and set by its owner.
struct SkeletonLook {
    bool isSkeletonable = false;
    /// Hidden while a skeleton above it is active, shown again when it is hidden.
    bool isHiddenWhenSkeletonIsActive = false;
    /// The corner radius of a view's block.
    double cornerRadius = 0;
    /// Labels: the corner radius of each line, the gap between lines and how much of the width
    /// the last of several lines fills.
    double lineCornerRadius = 0;
    double lineSpacing = 10;
    int lastLineFillPercent = 70;
};

/// The look of `view`, made on first use.
SkeletonLook& skeletonLook(ui::View& view);
void setSkeletonable(ui::View& view, bool skeletonable);

struct SkeletonGradient {
    ui::Color baseColor;
    std::optional<ui::Color> secondaryColor;
};

enum class SlideDirection { leftRight, rightLeft, topBottom, bottomTop };

struct SlidingAnimation {
    SlideDirection direction = SlideDirection::leftRight;
    double duration = 1.5;
};

/// How the blocks fade in or out: at once, or by a cross-dissolve lasting `duration` seconds.
struct SkeletonTransition {
    enum class Kind { none, crossDissolve };
    Kind kind = Kind::none;
    double duration = 0;

    static SkeletonTransition none() { return {}; }
    static SkeletonTransition crossDissolve(double seconds) {
        return {Kind::crossDissolve, seconds};
    }
    friend bool operator==(const SkeletonTransition&, const SkeletonTransition&) = default;
};

/// The kit's own placeholder colour.
ui::Color defaultSkeletonColor();

/// What placeholder cells a collection view shows while its skeleton is active.
class SkeletonCollectionDataSource {
public:
    virtual ~SkeletonCollectionDataSource() = default;
    virtual long numSections(ui::CollectionView&) { return 1; }
    virtual long numberOfItems(ui::CollectionView&, long section) = 0;
    virtual std::string cellIdentifier(ui::CollectionView&, const ui::IndexPath&) = 0;
    /// The header or footer dequeued for `kind`; none asks the collection's own data source.
    virtual std::optional<std::string> supplementaryViewIdentifier(ui::CollectionView&,
                                                                   const std::string& /*kind*/,
                                                                   const ui::IndexPath&) {
        return {};
    }
};

/// Not owned: the source must outlive the collection view's skeletons.
void setSkeletonDataSource(ui::CollectionView& collection, SkeletonCollectionDataSource* source);

/// Shows the skeleton over the skeletonable views of `view` (which must be skeletonable itself;
/// else nothing happens). Showing it again replaces the first one.
void showAnimatedGradientSkeleton(ui::View& view, const SkeletonGradient& gradient,
                                  const SlidingAnimation& animation,
                                  SkeletonTransition transition = SkeletonTransition::none());
/// The same in one colour, pulsing.
void showAnimatedSkeleton(ui::View& view, ui::Color color = defaultSkeletonColor(),
                          SkeletonTransition transition = SkeletonTransition::none());
/// Stops the animation; the blocks stay.
void stopSkeletonAnimation(ui::View& view);
/// Removes the blocks, shows the hidden views again and gives a collection view back its own
/// data source (reloading it when `reloadDataAfter`).
void hideSkeleton(ui::View& view, bool reloadDataAfter = true,
                  SkeletonTransition transition = SkeletonTransition::none());

/// The active skeleton of a view, as it was last shown.
struct SkeletonState {
    SkeletonGradient gradient;
    std::optional<SlidingAnimation> sliding; ///< none: a one-colour pulse
    SkeletonTransition shownWith;
    bool isAnimating = true;
};
bool isSkeletonActive(ui::View& view);
std::optional<SkeletonState> skeletonState(ui::View& view);
/// The transition of the last `hideSkeleton` on the view.
std::optional<SkeletonTransition> lastHideTransition(ui::View& view);

/// The placeholder blocks drawn over `view` itself (one for a view, one per line for a label),
/// in its own coordinates; empty when it shows none.
std::vector<ui::Rect> placeholderBlocks(ui::View& view);

} // namespace sys::sdk::skeleton
