#include "system/sdk/skeleton/Skeleton.hpp"

#include "system/ui/GradientLayer.hpp"
#include "system/ui/Label.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace sys::sdk::skeleton {

using ui::Rect;
using ui::View;

namespace {

// Only the addresses of these constants matter: each is the key of one attached value, so their
// equal contents do not clash.
const char lookKey = 0;
const char activeKey = 0;
const char dataSourceKey = 0;
const char hideKey = 0;

// The height of one placeholder line of a label.
constexpr double lineHeight = 15;

// Boxes the raw pointer so that it can be an attached value; the box is owned by the view, the
// source is not. A null source makes `show` treat the collection like a plain view.
struct DataSourceSlot {
    SkeletonCollectionDataSource* source = nullptr;
};
// Kept under its own key, so it stays readable after the active skeleton has been removed.
struct HideRecord {
    SkeletonTransition transition;
};

// The blocks over one view: added as its topmost subview, following its size.
class PlaceholderView : public View {
public:
    // `isLabel` is passed apart from `labelLines` because 0 lines is also what a label without a
    // limit has. The look is a copy, so later changes to the view's look reach the blocks only
    // when the skeleton is shown again.
    PlaceholderView(Rect frame, SkeletonLook look, int labelLines, bool isLabel,
                    SkeletonGradient gradient)
        : View(frame)
        , look_(look)
        , labelLines_(labelLines)
        , isLabel_(isLabel)
        , gradient_(std::move(gradient)) {}

    // With interaction off the cover takes no touches itself, and the flexible mask makes it grow
    // and shrink with the covered view.
    void didInit() override {
        View::didInit();
        setUserInteractionEnabled(false);
        setAutoresizingMask(ui::flexibleWidth | ui::flexibleHeight);
        setAccessibilityIdentifier("skeleton.placeholder");
    }

    // Computed from the current bounds on each call, so layout and `placeholderBlocks` get the
    // same rectangles without sharing any stored state.
    std::vector<Rect> blocks() const {
        const Rect area = bounds();
        if (!isLabel_) {
            return {area};
        }
        // A label lower than one line gets a block of its own height, so a 10 high label has a 10
        // high block, not one of 15.
        const double height = std::min(lineHeight, area.size.height);
        int lines = labelLines_;
        // No line limit: count the lines that fit. The last line needs no gap after it, hence the
        // spacing added to the height: 56 high with spacing 2 gives (56 + 2) / (15 + 2) = 3.4, so
        // 3 lines.
        if (lines <= 0) {
            lines = static_cast<int>(
                std::floor((area.size.height + look_.lineSpacing) / (height + look_.lineSpacing)));
        }
        lines = std::max(lines, 1);
        std::vector<Rect> result;
        for (int line = 0; line < lines; ++line) {
            double width = area.size.width;
            // Only the last of several lines is shortened, as the end of a paragraph would be: 100
            // wide at 70 percent gives 70. A single line keeps the full width.
            if (lines > 1 && line == lines - 1) {
                width *= std::clamp(look_.lastLineFillPercent, 0, 100) / 100.0;
            }
            result.push_back({{0, line * (height + look_.lineSpacing)}, {width, height}});
        }
        return result;
    }

    // Matches the number of block subviews to the rectangles before placing them, so existing
    // blocks are reused when the size changes. Subviews and rectangles are paired by index, which
    // relies on this view having no subviews other than blocks.
    void layoutSubviews() override {
        View::layoutSubviews();
        const auto rects = blocks();
        while (subviews().size() > rects.size()) {
            subviews().back()->removeFromSuperview();
        }
        while (subviews().size() < rects.size()) {
            addSubview(makeBlock());
        }
        for (std::size_t index = 0; index < rects.size(); ++index) {
            subviews()[index]->setFrame(rects[index]);
        }
    }

private:
    class Block : public View {
    protected:
        // Gives each block a gradient layer as its own layer; the static cast in `makeBlock`
        // depends on this override.
        std::shared_ptr<ui::Layer> makeLayer() const override {
            return ui::make<ui::GradientLayer>();
        }
    };

    std::shared_ptr<View> makeBlock() const {
        auto block = ui::make<Block>();
        block->setUserInteractionEnabled(false);
        auto layer = std::static_pointer_cast<ui::GradientLayer>(block->layer());
        // Two colours run from left to right at mid height; a single colour needs no gradient and
        // becomes the plain background.
        if (gradient_.secondaryColor) {
            layer->setColors(std::vector{gradient_.baseColor, *gradient_.secondaryColor});
            layer->setStartPoint({0, 0.5});
            layer->setEndPoint({1, 0.5});
        } else {
            block->setBackgroundColor(gradient_.baseColor);
        }
        layer->setCornerRadius(isLabel_ ? look_.lineCornerRadius : look_.cornerRadius);
        layer->setMasksToBounds(true);
        return block;
    }

    SkeletonLook look_;
    int labelLines_;
    bool isLabel_;
    SkeletonGradient gradient_;
};

struct ActiveSkeleton;

// Stands in for a collection view's data source while its skeleton is active.
class PlaceholderCells : public ui::CollectionViewDataSource {
public:
    // Both references must outlive this object. `active` does so because it owns it; `original` is
    // kept to be handed back when the skeleton goes.
    PlaceholderCells(ui::CollectionViewDataSource* original, SkeletonCollectionDataSource& source,
                     ActiveSkeleton& active)
        : original(original)
        , source_(source)
        , active_(active) {}

    long numberOfSections(ui::CollectionView& collection) override {
        return source_.numSections(collection);
    }
    long numberOfItems(ui::CollectionView& collection, long section) override {
        return source_.numberOfItems(collection, section);
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collection,
                                                        const ui::IndexPath& path) override;
    std::shared_ptr<ui::ReusableView> supplementaryView(ui::CollectionView& collection,
                                                        const std::string& kind,
                                                        const ui::IndexPath& path) override {
        // Without an identifier from the skeleton source the real data source supplies the header
        // or footer, so it can show its real content during loading.
        if (auto identifier = source_.supplementaryViewIdentifier(collection, kind, path)) {
            return collection.dequeueReusableSupplementaryView(kind, *identifier, path);
        }
        return original->supplementaryView(collection, kind, path);
    }

    ui::CollectionViewDataSource* original;

private:
    SkeletonCollectionDataSource& source_;
    ActiveSkeleton& active_;
};

struct ActiveSkeleton {
    explicit ActiveSkeleton(SkeletonState state)
        : state(std::move(state)) {}

    SkeletonState state;
    // Weak, because a covered view or a cell may be gone before the skeleton is hidden; entries
    // that no longer lock are skipped then.
    std::vector<std::weak_ptr<View>> placeholders;
    // Views this skeleton hid; shown again when it goes.
    std::vector<std::weak_ptr<View>> hidden;
    // Set only for a collection view with a skeleton source. The collection gets just a raw
    // pointer to it, so the original source must be put back before this is destroyed.
    std::unique_ptr<PlaceholderCells> cells;

    void cover(View& view);
    void apply(View& view);
};

bool showsPlaceholder(const View& view) {
    return std::ranges::any_of(view.subviews(), [](const auto& subview) {
        return std::dynamic_pointer_cast<PlaceholderView>(subview) != nullptr;
    });
}

// Does nothing on a view that already has a placeholder, so a cell dequeued again during the same
// skeleton does not collect a second layer of blocks.
void ActiveSkeleton::cover(View& view) {
    if (showsPlaceholder(view)) {
        return;
    }
    const auto* label = dynamic_cast<const ui::Label*>(&view);
    auto placeholder = ui::make<PlaceholderView>(view.bounds(), skeletonLook(view),
                                                 label ? label->numberOfLines() : 0,
                                                 label != nullptr, state.gradient);
    view.addSubview(placeholder);
    placeholders.push_back(placeholder);
}

// Walks the skeletonable views under `view`: a view with skeletonable subviews passes the
// skeleton on to them, one without any is covered by blocks.
void ActiveSkeleton::apply(View& view) {
    std::vector<std::shared_ptr<View>> parts;
    for (const auto& subview : view.subviews()) {
        // Placeholders are the kit's own views and must not count as content of the view.
        if (std::dynamic_pointer_cast<PlaceholderView>(subview)) {
            continue;
        }
        const SkeletonLook& look = skeletonLook(*subview);
        if (look.isHiddenWhenSkeletonIsActive) {
            // Only views hidden here are recorded, so one that was already hidden stays hidden
            // after the skeleton goes.
            if (!subview->isHidden()) {
                subview->setHidden(true);
                hidden.push_back(subview);
            }
        } else if (look.isSkeletonable) {
            parts.push_back(subview);
        }
    }
    // Reached also when the view has subviews but none of them is skeletonable: the view is then
    // covered as a whole.
    if (parts.empty()) {
        cover(view);
        return;
    }
    for (const auto& part : parts) {
        apply(*part);
    }
}

std::shared_ptr<ui::CollectionViewCell>
PlaceholderCells::cellForItem(ui::CollectionView& collection, const ui::IndexPath& path) {
    // Runs for each cell the collection asks for, so cells that come into view later are covered
    // too. Their blocks are recorded in the same active skeleton and are removed with the others.
    auto cell = collection.dequeueReusableCell(source_.cellIdentifier(collection, path), path);
    // The cell's content view passes the skeleton on, as the cell itself would.
    if (skeletonLook(*cell).isSkeletonable) {
        active_.apply(*cell->contentView());
    }
    return cell;
}

// Null when no skeleton is active. The shared pointer keeps the skeleton alive for the caller even
// after it is detached from the view.
std::shared_ptr<ActiveSkeleton> activeSkeleton(View& view) {
    return view.attachedValues().get<ActiveSkeleton>(&activeKey);
}

void show(View& view, SkeletonState state) {
    if (!skeletonLook(view).isSkeletonable) {
        return;
    }
    if (activeSkeleton(view)) {
        hideSkeleton(view, false, SkeletonTransition::none());
    }
    auto active = std::make_shared<ActiveSkeleton>(std::move(state));
    view.attachedValues().setOwned(&activeKey, active);

    auto* collection = dynamic_cast<ui::CollectionView*>(&view);
    auto slot = view.attachedValues().get<DataSourceSlot>(&dataSourceKey);
    if (collection && slot && slot->source) {
        active->cells =
            std::make_unique<PlaceholderCells>(collection->dataSource(), *slot->source, *active);
        collection->setDataSource(active->cells.get());
        collection->reloadData();
        return;
    }
    active->apply(view);
}

} // namespace

// The reference points into the attached object, so writes through it last. Merely asking also
// attaches a default look to the view.
SkeletonLook& skeletonLook(View& view) {
    auto look = view.attachedValues().get<SkeletonLook>(&lookKey);
    if (!look) {
        look = std::make_shared<SkeletonLook>();
        view.attachedValues().setOwned(&lookKey, look);
    }
    return *look;
}

void setSkeletonable(View& view, bool skeletonable) {
    skeletonLook(view).isSkeletonable = skeletonable;
}

ui::Color defaultSkeletonColor() {
    return ui::Color::sRGB(0.925, 0.941, 0.945, 1);
}

// The source is read when a skeleton is shown, so changing it during an active one takes effect at
// the next show.
void setSkeletonDataSource(ui::CollectionView& collection, SkeletonCollectionDataSource* source) {
    collection.attachedValues().setOwned(&dataSourceKey,
                                         std::make_shared<DataSourceSlot>(DataSourceSlot{source}));
}

void showAnimatedGradientSkeleton(View& view, const SkeletonGradient& gradient,
                                  const SlidingAnimation& animation,
                                  SkeletonTransition transition) {
    show(view, SkeletonState{gradient, animation, transition, true});
}

void showAnimatedSkeleton(View& view, ui::Color color, SkeletonTransition transition) {
    show(view, SkeletonState{{color, std::nullopt}, std::nullopt, transition, true});
}

void stopSkeletonAnimation(View& view) {
    if (auto active = activeSkeleton(view)) {
        active->state.isAnimating = false;
    }
}

void hideSkeleton(View& view, bool reloadDataAfter, SkeletonTransition transition) {
    auto active = activeSkeleton(view);
    if (!active) {
        return;
    }
    // Detached first: the reload below must already get the real cells.
    view.attachedValues().remove(&activeKey);
    // Written only when a skeleton was active, so a hide without effect leaves the earlier record
    // alone.
    view.attachedValues().setOwned(&hideKey, std::make_shared<HideRecord>(HideRecord{transition}));
    for (const auto& placeholder : active->placeholders) {
        if (auto shown = placeholder.lock()) {
            shown->removeFromSuperview();
        }
    }
    for (const auto& hidden : active->hidden) {
        if (auto shown = hidden.lock()) {
            shown->setHidden(false);
        }
    }
    if (active->cells) {
        auto& collection = static_cast<ui::CollectionView&>(view);
        collection.setDataSource(active->cells->original);
        if (reloadDataAfter) {
            collection.reloadData();
        }
    }
}

bool isSkeletonActive(View& view) {
    return activeSkeleton(view) != nullptr;
}

std::optional<SkeletonState> skeletonState(View& view) {
    if (auto active = activeSkeleton(view)) {
        return active->state;
    }
    return std::nullopt;
}

std::optional<SkeletonTransition> lastHideTransition(View& view) {
    if (auto record = view.attachedValues().get<HideRecord>(&hideKey)) {
        return record->transition;
    }
    return std::nullopt;
}

// Looks only at direct subviews, so a container that passed its skeleton on yields an empty list.
// The first placeholder is enough, since `cover` never adds a second.
std::vector<Rect> placeholderBlocks(View& view) {
    for (const auto& subview : view.subviews()) {
        if (auto placeholder = std::dynamic_pointer_cast<PlaceholderView>(subview)) {
            placeholder->layoutIfNeeded();
            return placeholder->blocks();
        }
    }
    return {};
}

} // namespace sys::sdk::skeleton
