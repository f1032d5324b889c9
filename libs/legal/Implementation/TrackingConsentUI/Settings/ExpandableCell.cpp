/*
 * Shows one tracker category as a row with a switch and an expand button, and below it one sub-row
 * per tracker. Models travel down: the category row's `update` hands each sub-row its own model,
 * which styles it. Actions travel up: a switch or button reports through `send`, and a sub-row's
 * actions are translated into the category row's before they leave it. The rows store no switch
 * decision themselves; they show what the next model says. `layoutContent` serves both layout and
 * measuring, so the two cannot disagree.
 */
#include "libs/legal/Implementation/TrackingConsentUI/Settings/ExpandableCell.hpp"

#include "libs/foundation/ControlActions.hpp"
#include "libs/foundation/ViewHelpers.hpp"
#include "libs/legal/Implementation/TrackingConsentUI/Settings/SettingsRowSupport.hpp"

#include <algorithm>

namespace torvlegal {
namespace {

using sys::ui::Rect;
using sys::ui::Size;

// Both rows register their switch under this name and compare against it in `perform`; a switch
// registered under another name would fall through to the base class.
constexpr std::string_view toggleSelector = "handleDidToggleWithSender:";

// The switch's new state, when `sender` is a switch.
std::optional<bool> switchState(sys::ui::Object* sender) {
    // A null sender or one of another type fails the cast and gives no state, so no action is sent
    // for it.
    if (const auto* toggle = dynamic_cast<sys::ui::Switch*>(sender)) {
        return toggle->isOn();
    }
    return std::nullopt;
}

} // namespace

void ExpandedSubCell::didInit() {
    View::didInit();
    setup();
    style();
}

void ExpandedSubCell::setup() {
    addSubview(title);
    addSubview(toggle);
    addSubview(infoButton);
    toggle->addTarget(sharedAs<sys::ui::Object>(), std::string(toggleSelector),
                      sys::ui::ControlEvents::valueChanged);
    // The button belongs to this view and keeps the closure, so a strong capture would form an
    // ownership cycle. The model is read at the tap, so the action names the tracker shown then,
    // not the one at setup.
    tamblin::setAction<sys::ui::Button>(
        *infoButton, sys::ui::ControlEvents::touchUpInside,
        [weak = weakAs<ExpandedSubCell>()](sys::ui::Button&) {
            const auto self = weak.lock();
            if (!self) {
                return;
            }
            if (const auto current = self->model()) {
                self->send()(ExpandedSubCellActions::DidTapInfoButton{current->trackerInfo});
            }
        });
}

void ExpandedSubCell::style() {
    setBackgroundColor(sys::ui::Color::clear());
}

bool ExpandedSubCell::perform(std::string_view selector, sys::ui::Object* sender) {
    if (selector != toggleSelector) {
        return View::perform(selector, sender);
    }
    const auto current = model();
    const auto enabled = switchState(sender);
    if (current && enabled) {
        send()(ExpandedSubCellActions::DidToggle{current->trackerInfo, *enabled});
    }
    // The selector counts as handled even when there was no model or no switch and nothing was
    // sent.
    return true;
}

void ExpandedSubCell::update(const std::optional<ExpandedSubCellVM>& oldModel) {
    const auto current = model();
    if (!current) {
        return;
    }
    current->style.subcellTitle.style(*title, current->trackerInfo.title);
    current->style.cellToggle.style(*toggle);
    toggle->setOn(current->isOn, false);
    current->style.subcellInfoButton.style(*infoButton, true);
    // Styles are applied on each update, but layout is redone only for a first or changed model.
    // It then runs at once, because a new name moves the info button and may change the height of
    // the title.
    if (!oldModel || *oldModel != *current) {
        setNeedsLayout();
        layoutIfNeeded();
    }
}

// A sub-row stands 5 in from each side of its category row; its switch ends where the category
// row's does, and its name may run up to 79 before the switch (room for the info button after
// it).
double ExpandedSubCell::titleWidth(double width) const {
    // The inset is added back because this width is already 5 shorter on the right. For a category
    // row 375 wide the sub-row is 365; with 50 of trailing room and a switch 51 wide the name gets
    // 365 - 50 + 5 - 51 - 79 = 190. The switch then starts at 269 here, which is 274 in the
    // category row, exactly where `layoutContent` puts its own switch for the same trailing room.
    const auto current = const_cast<ExpandedSubCell*>(this)->model();
    return width - switchTrailingRoom(current->style) + subRowInset -
           toggle->intrinsicContentSize().width - 79;
}

void ExpandedSubCell::layoutSubviews() {
    View::layoutSubviews();
    if (!model()) {
        return;
    }
    const Size switchSize = toggle->intrinsicContentSize();
    const double nameColumn = titleWidth(bounds().size.width);
    title->setFrame(Rect{{0, 25}, {nameColumn, fittedHeight(*title, nameColumn)}});
    toggle->setFrame(
        Rect{{nameColumn + 79,
              title->frame().minY() + (title->frame().height() - switchSize.height) * 0.5},
             switchSize});
    const Size infoSize = infoButton->intrinsicContentSize();
    // Measures the name itself rather than its column, so that the button follows a short name
    // closely. A name filling the whole column still leaves 79 - 10 = 69 for the button before the
    // switch.
    const double nameWidth =
        title->sizeThatFits({nameColumn, std::numeric_limits<double>::max()}).width;
    infoButton->setFrame(
        Rect{{nameWidth + 10, title->frame().midY() - infoSize.height / 2}, infoSize});
}

Size ExpandedSubCell::sizeThatFits(Size size) const {
    if (!const_cast<ExpandedSubCell*>(this)->model()) {
        return {0, 0};
    }
    // Only the width of `size` matters; a name 20 high gives 25 + 20 + 8 = 53.
    return {size.width, 25 + fittedHeight(*title, titleWidth(size.width)) + 8};
}

void ExpandableCell::didInit() {
    TableViewCell::didInit();
    setup();
    style();
}

void ExpandableCell::setup() {
    for (const std::shared_ptr<sys::ui::View>& subview :
         std::initializer_list<std::shared_ptr<sys::ui::View>>{title, subtitle, toggle,
                                                               expandButton}) {
        contentView()->addSubview(subview);
    }
    toggle->addTarget(sharedAs<sys::ui::Object>(), std::string(toggleSelector),
                      sys::ui::ControlEvents::valueChanged);
    // Captured weakly for the same reason as in the sub-row. The tap only reports the category;
    // the row opens or closes when a model with another `isExpanded` arrives.
    tamblin::setAction<sys::ui::Button>(
        *expandButton, sys::ui::ControlEvents::touchUpInside,
        [weak = weakAs<ExpandableCell>()](sys::ui::Button&) {
            const auto self = weak.lock();
            if (!self) {
                return;
            }
            if (const auto current = self->model()) {
                self->send()(ExpandableCellActions::DidTapExpandButton{current->category});
            }
        });
}

void ExpandableCell::style() {
    setBackgroundColor(sys::ui::Color::clear());
}

bool ExpandableCell::perform(std::string_view selector, sys::ui::Object* sender) {
    if (selector != toggleSelector) {
        return TableViewCell::perform(selector, sender);
    }
    const auto current = model();
    const auto enabled = switchState(sender);
    if (current && enabled) {
        // The category's switch reports the category alone and leaves the sub-rows' switches as
        // they are until the next model.
        send()(ExpandableCellActions::DidToggle{current->category, *enabled});
    }
    return true;
}

void ExpandableCell::update(const std::optional<ExpandableCellVM>& oldModel) {
    const auto current = model();
    if (!current) {
        return;
    }
    current->style.cellTitle.style(*title, torvlegal::title(current->category));
    current->style.cellSubtitle.style(*subtitle, torvlegal::subtitle(current->category));
    current->style.cellToggle.style(*toggle);
    toggle->setOn(current->isOn, false);
    // Sub-rows are matched by number, not by tracker: going from two trackers to two others reuses
    // both views with new models, while going from two to three, or a first model, builds them all
    // anew.
    if (oldModel && oldModel->subCells.size() == current->subCells.size()) {
        updateSubCells();
    } else {
        rebuildSubCells();
    }
    current->style.cellExpandButton.style(*expandButton, current->isExpanded);
    // Comes after the sub-rows are updated or rebuilt, so that newly made ones are hidden too when
    // the row is collapsed.
    for (const auto& subCell : subCells) {
        tamblin::setVisible(*subCell, current->isExpanded);
    }
    if (!oldModel || *oldModel != *current) {
        setNeedsLayout();
    }
}

void ExpandableCell::rebuildSubCells() {
    const auto current = model();
    if (!current) {
        return;
    }
    // The old views have to leave the view tree before the list is cleared; clearing the list
    // alone would leave them in the content view.
    for (const auto& subCell : subCells) {
        subCell->removeFromSuperview();
    }
    subCells.clear();
    for (std::size_t index = 0; index < current->subCells.size(); ++index) {
        auto subCell = sys::ui::make<ExpandedSubCell>();
        // Wraps the row's own `send` so that a sub-row can use it: a toggle becomes
        // DidToggleSubCell, and an info tap passes through unchanged. A further kind of sub-row
        // action needs its own branch here, since std::get throws on an alternative it was not
        // asked for.
        subCell->setSend(sender<ExpandedSubCellActions::Action>(
            std::function<std::optional<Action>(const ExpandedSubCellActions::Action&)>(
                [](const ExpandedSubCellActions::Action& action) -> std::optional<Action> {
                    if (const auto* toggled =
                            std::get_if<ExpandedSubCellActions::DidToggle>(&action)) {
                        return ExpandableCellActions::DidToggleSubCell{toggled->trackerInfo,
                                                                       toggled->enabled};
                    }
                    return std::get<ExpandedSubCellActions::DidTapInfoButton>(action);
                })));
        contentView()->addSubview(subCell);
        subCells.push_back(std::move(subCell));
    }
    updateSubCells();
}

void ExpandableCell::updateSubCells() {
    const auto current = model();
    // The two lists are paired by index, so their sizes must agree before the loop.
    if (!current || subCells.size() != current->subCells.size()) {
        return;
    }
    for (std::size_t index = 0; index < subCells.size(); ++index) {
        subCells[index]->setModel(current->subCells[index]);
    }
}

void ExpandableCell::layoutContent() {
    const double width = contentView()->bounds().size.width;
    const Size switchSize = toggle->intrinsicContentSize();
    const Size chevronSize = expandButton->intrinsicContentSize();
    // With a width of 375, a chevron that needs 50 of trailing room and a switch 51 wide, the
    // texts get 375 - 50 - 51 - 25 = 249. Each frame below is derived from an earlier one, so the
    // order of the steps matters.
    const double textWidth = width - switchTrailingRoom(chevronSize.width) - switchSize.width - 25;
    title->setFrame(Rect{{0, 25}, {textWidth, fittedHeight(*title, textWidth)}});
    subtitle->setFrame(
        Rect{{0, title->frame().maxY() + 7}, {textWidth, fittedHeight(*subtitle, textWidth)}});
    const double switchTop =
        title->frame().minY() +
        (subtitle->frame().height() + 7 + title->frame().height() - switchSize.height) * 0.5;
    // The subtitle starts at 0 and is as wide as the text column, so in the example the switch
    // starts at 249 + 25 = 274 and ends at 325.
    toggle->setFrame(Rect{{subtitle->frame().maxX() + 25, switchTop}, switchSize});
    const double chevronLeft = toggle->frame().maxX() + 25;
    // The button takes all the width left up to the row's edge, here from 350 to 375, and is
    // centred on the switch.
    expandButton->setFrame(Rect{{chevronLeft, toggle->frame().midY() - chevronSize.height / 2},
                                {width - chevronLeft, chevronSize.height}});
    const auto current = model();
    const bool expanded = current && current->isExpanded;
    // Sub-rows are stacked from the bottom of the subtitle. If that is 92 and two sub-rows need 53
    // each, they start at 92 and 145 and end at 198; collapsed, both have height 0 at 92.
    double top = subtitle->frame().maxY();
    for (const auto& subCell : subCells) {
        const double subWidth = width - 2 * ExpandedSubCell::subRowInset;
        const double height = expanded ? subCell->sizeThatFits({subWidth, 0}).height : 0;
        subCell->setFrame(Rect{{ExpandedSubCell::subRowInset, top}, {subWidth, height}});
        top += height;
    }
}

void ExpandableCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    layoutContent();
}

Size ExpandableCell::sizeThatFits(Size size) const {
    // Measuring lays the real row out once at that width.
    auto& self = const_cast<ExpandableCell&>(*this);
    if (!self.model()) {
        return {0, 0};
    }
    Rect frame = self.frame();
    frame.size.width = size.width;
    self.setFrame(frame);
    // `layoutContent` takes its width from the content view, so setting the cell's frame alone is
    // not enough. The new width stays in place after measuring.
    self.contentView()->setFrame(Rect{{0, 0}, {size.width, self.contentView()->frame().height()}});
    self.layoutContent();
    // Starting from the subtitle covers a row without sub-rows, and collapsed ones add nothing. In
    // the example the row is 198 + 8 = 206 high when expanded and 92 + 8 = 100 when collapsed.
    double bottom = subtitle->frame().maxY();
    for (const auto& subCell : subCells) {
        bottom = std::max(bottom, subCell->frame().maxY());
    }
    return {size.width, bottom + 8};
}

} // namespace torvlegal
