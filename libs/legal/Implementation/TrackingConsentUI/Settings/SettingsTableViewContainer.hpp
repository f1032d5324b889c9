// The table of the privacy settings screen: the rows computed from the screen's state (the
// description, the technical row, then one row per category that has trackers), the view that
// shows them in a grouped table, and the rule by which new rows reach the table (nothing, a
// refresh of the visible cells in place, or a full reload).
#pragma once

#include "libs/legal/Implementation/TrackingConsentInternalState.hpp"
#include "libs/legal/Implementation/TrackingConsentUI/Settings/ExpandableCell.hpp"
#include "system/ui/TableView.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace torvlegal {

struct SettingsTableViewContainerVM {
    using Cell = std::variant<DescriptionCellVM, BasicCellVM, ExpandableCellVM>;
    enum class UpdateStrategy { noChange, refreshVisibleCells, reloadAll };

    SettingsTableViewContainerVM(const TrackingConsentStyle& style,
                                 const std::optional<sys::URL>& privacyPolicyURL,
                                 const Trackers& analyticsTrackers, bool isAnalyticsExpanded,
                                 const Trackers& profilingTrackers, bool isProfilingExpanded);

    // The reuse identifier of the row's cell class; none for a row outside the list.
    std::optional<std::string> reuseIdentifier(const sys::ui::IndexPath& path) const;
    // Each position, ascending, at which this list differs from `old` (at least as long).
    std::vector<std::pair<std::size_t, Cell>>
    changedCells(const SettingsTableViewContainerVM& old) const;
    UpdateStrategy updateStrategy(const std::optional<SettingsTableViewContainerVM>& old) const;

    std::vector<Cell> cells;

    friend bool operator==(const SettingsTableViewContainerVM&,
                           const SettingsTableViewContainerVM&) = default;
};

namespace SettingsTableActions {
struct DidToggleExpandableCell {
    TrackerCategory category;
    bool enabled;
};
struct DidTapExpandSubCells {
    TrackerCategory category;
};
using DidToggleSubCell = ExpandableCellActions::DidToggleSubCell;
struct DidTapSubCellInfoButton {
    TrackerInfo trackerInfo;
};
using Action = std::variant<DidToggleExpandableCell, DidTapExpandSubCells, DidToggleSubCell,
                            DidTapSubCellInfoButton>;
} // namespace SettingsTableActions

class SettingsTableViewContainer
    : public sys::ui::View,
      public frittlesca::FrittleView<SettingsTableViewContainerVM, SettingsTableActions::Action>,
      public sys::ui::TableViewDataSource,
      public sys::ui::TableViewDelegate {
public:
    void didInit() override;
    void setup() override;
    void style() override;
    void update(const std::optional<SettingsTableViewContainerVM>& oldModel) override;
    void layoutSubviews() override;

    long numberOfRows(sys::ui::TableView& table, long section) override;
    std::shared_ptr<sys::ui::TableViewCell> cellForRow(sys::ui::TableView& table,
                                                       const sys::ui::IndexPath& path) override;

    void configureBasicCell(BasicCell& cell, const sys::ui::IndexPath& path);
    void configureExpandableCell(ExpandableCell& cell, const sys::ui::IndexPath& path);
    void configureDescriptionCell(DescriptionCell& cell, const sys::ui::IndexPath& path);

    const std::shared_ptr<sys::ui::TableView> tableView =
        sys::ui::make<sys::ui::TableView>(sys::ui::Rect{}, sys::ui::TableViewStyle::grouped);

private:
    void setupTableView();
    void styleTableView(sys::ui::TableView& table);
    // Configures a cell of one of the three classes; false for any other cell or none.
    bool configure(sys::ui::TableViewCell* cell, const sys::ui::IndexPath& path);
    // The row's model; a missing one stops the program.
    SettingsTableViewContainerVM::Cell cellModel(const sys::ui::IndexPath& path);
};

} // namespace torvlegal
