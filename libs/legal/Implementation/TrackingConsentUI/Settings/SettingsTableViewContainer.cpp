/*
 * Turns the consent state into table rows and keeps a table in step with them. The view model
 * builds its row list in the constructor, and the view answers the table's questions from whatever
 * model it currently holds. When a new model arrives, update compares it with the old one and then
 * does nothing, reconfigures the visible cells or reloads the table. User actions travel the other
 * way: each category cell gets a closure that rewrites its actions as this table's own before they
 * are sent on.
 */
#include "libs/legal/Implementation/TrackingConsentUI/Settings/SettingsTableViewContainer.hpp"

#include "libs/ui/FrittleElements/ReusableCell.hpp"
#include "system/runtime/Fatal.hpp"

#include <algorithm>

namespace torvlegal {
namespace {

constexpr const char* fatalPlace = "TorvLegalImplementation/SettingsTableViewContainer";
using Cell = SettingsTableViewContainerVM::Cell;
using Strategy = SettingsTableViewContainerVM::UpdateStrategy;

// Builds a category's row and its sub-rows in one pass. The category counts as on as soon as one
// tracker is accepted: consents denied, accepted, denied give a category that is on over sub-rows
// off, on, off.
std::optional<ExpandableCellVM> categoryRow(const TrackingConsentStyle& style,
                                            TrackerCategory category, const Trackers& trackers,
                                            bool isExpanded) {
    // A category without trackers gets no row, so the list has two to four rows. With no analytics
    // trackers the profiling row stands at position 2, otherwise at 3; code must not assume a
    // fixed position for it.
    if (trackers.empty()) {
        return std::nullopt;
    }
    ExpandableCellVM row{style, category, false, {}, isExpanded};
    for (const auto& tracker : trackers) {
        const bool accepted =
            tracker.consent == TrackingConsentInternalState::TrackerConsent::accepted;
        row.isOn = row.isOn || accepted;
        row.subCells.push_back({style, tracker.info, accepted});
    }
    return row;
}

} // namespace

SettingsTableViewContainerVM::SettingsTableViewContainerVM(
    const TrackingConsentStyle& style, const std::optional<sys::URL>& privacyPolicyURL,
    const Trackers& analyticsTrackers, bool isAnalyticsExpanded, const Trackers& profilingTrackers,
    bool isProfilingExpanded)
    : cells{DescriptionCellVM{style, privacyPolicyURL}, BasicCellVM{style}} {
    for (auto& row :
         {categoryRow(style, TrackerCategory::analytics, analyticsTrackers, isAnalyticsExpanded),
          categoryRow(style, TrackerCategory::profiling, profilingTrackers, isProfilingExpanded)}) {
        if (row) {
            cells.emplace_back(*row);
        }
    }
}

std::optional<std::string>
SettingsTableViewContainerVM::reuseIdentifier(const sys::ui::IndexPath& path) const {
    // The sign is tested before the cast, which would turn a negative row into a huge index.
    if (path.row() < 0 || static_cast<std::size_t>(path.row()) >= cells.size()) {
        return std::nullopt;
    }
    // The order must match the alternatives of Cell, because the variant's index picks the entry:
    // a category row has index 2 and so gets the ExpandableCell identifier. Reordering one without
    // the other would dequeue the wrong class.
    static const std::string identifiers[] = {frittleelements::reuseIdentifier<DescriptionCell>(),
                                              frittleelements::reuseIdentifier<BasicCell>(),
                                              frittleelements::reuseIdentifier<ExpandableCell>()};
    return identifiers[cells[static_cast<std::size_t>(path.row())].index()];
}

std::vector<std::pair<std::size_t, Cell>>
SettingsTableViewContainerVM::changedCells(const SettingsTableViewContainerVM& old) const {
    std::vector<std::pair<std::size_t, Cell>> changed;
    // Only positions present in both lists are compared, so added or removed rows go unreported.
    // updateStrategy therefore checks the sizes before it relies on this result.
    for (std::size_t index = 0; index < cells.size() && index < old.cells.size(); ++index) {
        if (!(cells[index] == old.cells[index])) {
            changed.emplace_back(index, cells[index]);
        }
    }
    return changed;
}

// Flipping a tracker in the analytics category changes one row and leaves its isExpanded alone, so
// the visible cells are refreshed. Expanding that category also changes one row, but its height
// changes with the sub-rows, so the table is reloaded. Two or more changed rows, or a different
// row count, reload as well.
Strategy SettingsTableViewContainerVM::updateStrategy(
    const std::optional<SettingsTableViewContainerVM>& old) const {
    if (!old || old->cells.size() != cells.size()) {
        return Strategy::reloadAll;
    }
    const auto changed = changedCells(*old);
    if (changed.empty()) {
        return Strategy::noChange;
    }
    if (changed.size() > 1) {
        return Strategy::reloadAll;
    }
    const auto* expandable = std::get_if<ExpandableCellVM>(&changed.front().second);
    if (!expandable) {
        return Strategy::refreshVisibleCells;
    }
    // The old row at the first position holding this cell (its own position).
    const auto position =
        static_cast<std::size_t>(std::ranges::find(cells, changed.front().second) - cells.begin());
    // The sizes were found equal above, so a position in the new list is also valid in the old
    // one.
    const auto* before = std::get_if<ExpandableCellVM>(&old->cells[position]);
    return before && before->isExpanded == expandable->isExpanded ? Strategy::refreshVisibleCells
                                                                  : Strategy::reloadAll;
}

// The subviews are added and the table is wired up before anything is styled.
void SettingsTableViewContainer::didInit() {
    View::didInit();
    setup();
    style();
}

void SettingsTableViewContainer::setup() {
    addSubview(tableView);
    setupTableView();
}

// Every identifier that reuseIdentifier can return needs its class registered here before the
// table asks for a cell. A new kind of row must be added in both places and in configure.
void SettingsTableViewContainer::setupTableView() {
    tableView->setTableDelegate(this);
    tableView->setDataSource(this);
    tableView->registerCellClass<BasicCell>(frittleelements::reuseIdentifier<BasicCell>());
    tableView->registerCellClass<ExpandableCell>(
        frittleelements::reuseIdentifier<ExpandableCell>());
    tableView->registerCellClass<DescriptionCell>(
        frittleelements::reuseIdentifier<DescriptionCell>());
}

void SettingsTableViewContainer::style() {
    setBackgroundColor(sys::ui::Color::clear());
    styleTableView(*tableView);
}

// The stand-in table has no separators, selection switch or bounce setting: its rows are never
// selectable here because no delegate selection is implemented.
void SettingsTableViewContainer::styleTableView(sys::ui::TableView& table) {
    table.setBackgroundColor(sys::ui::Color::clear());
    table.setShowsVerticalScrollIndicator(false);
    table.setSeparatorStyle(sys::ui::TableViewCellSeparatorStyle::none);
    // Rows size themselves from their content; the 50 below is only an estimate for rows not yet
    // measured.
    table.setRowHeight(sys::ui::automaticDimension);
    table.setEstimatedRowHeight(50);
    table.setTableFooterView(sys::ui::make<sys::ui::View>(sys::ui::Rect{}));
    table.setClipsToBounds(true);
}

void SettingsTableViewContainer::layoutSubviews() {
    View::layoutSubviews();
    tableView->setFrame(bounds());
}

// The section is ignored, since all rows form a single one. Before the first model arrives the
// table is simply empty.
long SettingsTableViewContainer::numberOfRows(sys::ui::TableView&, long) {
    const auto current = model();
    return current ? static_cast<long>(current->cells.size()) : 0;
}

std::shared_ptr<sys::ui::TableViewCell>
SettingsTableViewContainer::cellForRow(sys::ui::TableView& table, const sys::ui::IndexPath& path) {
    const auto current = model();
    const auto identifier = current ? current->reuseIdentifier(path) : std::nullopt;
    // The table must be given a cell even when there is no model or the row is outside the list,
    // so it gets a basic cell that is left unconfigured.
    if (!identifier) {
        return table.dequeueReusableCell(frittleelements::reuseIdentifier<BasicCell>(), path);
    }
    auto cell = table.dequeueReusableCell(*identifier, path);
    // This fails only for a null cell or a foreign class. A known class that does not fit the
    // row's model is caught later, in cellOfCase.
    if (!configure(cell.get(), path)) {
        sys::fatal("Wrong cell type", fatalPlace);
    }
    return cell;
}

// Chooses by the cell's own class, not by the model's case. A null pointer fails every cast and
// ends in the last branch, which lets update pass on rows that have no cell.
bool SettingsTableViewContainer::configure(sys::ui::TableViewCell* cell,
                                           const sys::ui::IndexPath& path) {
    if (auto* basic = dynamic_cast<BasicCell*>(cell)) {
        configureBasicCell(*basic, path);
    } else if (auto* expandable = dynamic_cast<ExpandableCell*>(cell)) {
        configureExpandableCell(*expandable, path);
    } else if (auto* description = dynamic_cast<DescriptionCell*>(cell)) {
        configureDescriptionCell(*description, path);
    } else {
        return false;
    }
    return true;
}

// Returns a copy, so the result stays valid after the local model is gone. Unlike cellForRow,
// which has a fallback, this treats a row outside the list as a programming error.
Cell SettingsTableViewContainer::cellModel(const sys::ui::IndexPath& path) {
    const auto current = model();
    if (!current || path.row() < 0 ||
        static_cast<std::size_t>(path.row()) >= current->cells.size()) {
        sys::fatal("Invalid indexPath " + path.description(), fatalPlace);
    }
    return current->cells[static_cast<std::size_t>(path.row())];
}

// Takes the wanted case out of a row. Asking for a DescriptionCellVM where the row holds an
// ExpandableCellVM stops the program instead of showing the wrong content.
template <class Model>
static Model cellOfCase(const Cell& cell) {
    const auto* model = std::get_if<Model>(&cell);
    if (!model) {
        sys::fatal("Wrong cell type", fatalPlace);
    }
    return *model;
}

void SettingsTableViewContainer::configureBasicCell(BasicCell& cell,
                                                    const sys::ui::IndexPath& path) {
    cell.setModel(cellOfCase<BasicCellVM>(cellModel(path)));
}

void SettingsTableViewContainer::configureExpandableCell(ExpandableCell& cell,
                                                         const sys::ui::IndexPath& path) {
    cell.frittlesca::FrittleView<ExpandableCellVM, ExpandableCellActions::Action>::setModel(
        cellOfCase<ExpandableCellVM>(cellModel(path)));
    using CellAction = ExpandableCellActions::Action;
    // The closure captures nothing about the row: each action carries its own category or tracker.
    // A cell reused for another row therefore cannot report the earlier one.
    cell.setSend(sender<CellAction>(std::function<std::optional<Action>(
                                        const CellAction&)>([](const CellAction& action) -> Action {
        return std::visit(
            [](const auto& each) -> Action {
                using T = std::decay_t<decltype(each)>;
                if constexpr (std::is_same_v<T, ExpandableCellActions::DidToggle>) {
                    return SettingsTableActions::DidToggleExpandableCell{each.category,
                                                                         each.enabled};
                } else if constexpr (std::is_same_v<T, ExpandableCellActions::DidTapExpandButton>) {
                    return SettingsTableActions::DidTapExpandSubCells{each.category};
                } else if constexpr (std::is_same_v<T, ExpandableCellActions::DidToggleSubCell>) {
                    // Passed on unchanged, because the table's DidToggleSubCell is an alias of the
                    // cell's type.
                    return each;
                } else {
                    // The one case left is DidTapInfoButton; a new cell action would need its own
                    // branch above.
                    return SettingsTableActions::DidTapSubCellInfoButton{each.trackerInfo};
                }
            },
            action);
    })));
}

void SettingsTableViewContainer::configureDescriptionCell(DescriptionCell& cell,
                                                          const sys::ui::IndexPath& path) {
    cell.frittlesca::FrittleView<DescriptionCellVM, DescriptionCellAction>::setModel(
        cellOfCase<DescriptionCellVM>(cellModel(path)));
}

void SettingsTableViewContainer::update(
    const std::optional<SettingsTableViewContainerVM>& oldModel) {
    const auto current = model();
    if (!current) {
        return;
    }
    // A refresh keeps the existing cells and hands them new models, while a reload makes the table
    // ask for its cells again through cellForRow. Rows that are off screen need no refresh, since
    // they read the current model when they are next requested.
    switch (current->updateStrategy(oldModel)) {
    case Strategy::noChange:
        return;
    case Strategy::reloadAll:
        tableView->reloadData();
        return;
    case Strategy::refreshVisibleCells:
        // Other cells, and rows without a cell, are left alone.
        for (const auto& path : tableView->indexPathsForVisibleRows()) {
            // The temporary shared pointer lives until the call returns, so the raw pointer stays
            // valid throughout.
            configure(tableView->cellForRow(path).get(), path);
        }
        return;
    }
}

} // namespace torvlegal
