// The category row of the privacy settings table (title, subtitle, category switch, chevron) and
// the tracker sub-rows it embeds (name, switch, info button), shown while it is expanded. Rows
// only show their models and report what the user did.
#pragma once

#include "libs/legal/Implementation/TrackingConsentUI/Settings/BasicAndDescriptionCells.hpp"
#include "libs/legal/Interface/TrackerInfo.hpp"
#include "libs/ui/FrittleElements/ImageButton.hpp"

#include <variant>
#include <vector>

namespace torvlegal {

struct ExpandedSubCellVM {
    TrackingConsentStyle style;
    TrackerInfo trackerInfo;
    bool isOn = false;
    friend bool operator==(const ExpandedSubCellVM&, const ExpandedSubCellVM&) = default;
};

struct ExpandableCellVM {
    TrackingConsentStyle style;
    TrackerCategory category;
    bool isOn = false;
    std::vector<ExpandedSubCellVM> subCells;
    bool isExpanded = false;
    friend bool operator==(const ExpandableCellVM&, const ExpandableCellVM&) = default;
};

namespace ExpandedSubCellActions {
struct DidToggle {
    TrackerInfo trackerInfo;
    bool enabled;
};
struct DidTapInfoButton {
    TrackerInfo trackerInfo;
};
using Action = std::variant<DidToggle, DidTapInfoButton>;
} // namespace ExpandedSubCellActions

namespace ExpandableCellActions {
struct DidToggle {
    TrackerCategory category;
    bool enabled;
};
struct DidTapExpandButton {
    TrackerCategory category;
};
struct DidToggleSubCell {
    TrackerInfo trackerInfo;
    bool enabled;
};
using DidTapInfoButton = ExpandedSubCellActions::DidTapInfoButton;
using Action = std::variant<DidToggle, DidTapExpandButton, DidToggleSubCell, DidTapInfoButton>;
} // namespace ExpandableCellActions

class ExpandedSubCell
    : public sys::ui::View,
      public frittlesca::FrittleView<ExpandedSubCellVM, ExpandedSubCellActions::Action> {
public:
    void didInit() override;
    void setup() override;
    void style() override;
    void update(const std::optional<ExpandedSubCellVM>& oldModel) override;
    bool perform(std::string_view selector, sys::ui::Object* sender) override;
    void layoutSubviews() override;
    // Width W and 25 + the name's height for `titleWidth(W)` + 8; zero without a model.
    sys::ui::Size sizeThatFits(sys::ui::Size size) const override;
    // The width the tracker's name may take in a sub-row W wide. Needs a model.
    double titleWidth(double width) const;

    // How far a sub-row stands in from each side of its category row.
    static constexpr double subRowInset = 5;

    const std::shared_ptr<sys::ui::Label> title = sys::ui::make<sys::ui::Label>();
    std::shared_ptr<sys::ui::Switch> toggle = sys::ui::make<sys::ui::Switch>();
    std::shared_ptr<frittleelements::ImageButton> infoButton =
        sys::ui::make<frittleelements::ImageButton>();
};

class ExpandableCell
    : public sys::ui::TableViewCell,
      public frittlesca::FrittleView<ExpandableCellVM, ExpandableCellActions::Action> {
public:
    void didInit() override;
    void setup() override;
    void style() override;
    void update(const std::optional<ExpandableCellVM>& oldModel) override;
    bool perform(std::string_view selector, sys::ui::Object* sender) override;
    // Recreates one sub-row per tracker of the model.
    void rebuildSubCells();
    // Hands sub-row i model i when the counts agree.
    void updateSubCells();
    void layoutContent();
    void layoutSubviews() override;
    // Width W and the lowest of the subtitle and the sub-rows, plus 8; zero without a model.
    sys::ui::Size sizeThatFits(sys::ui::Size size) const override;

    const std::shared_ptr<sys::ui::Label> title = sys::ui::make<sys::ui::Label>();
    const std::shared_ptr<sys::ui::Label> subtitle = sys::ui::make<sys::ui::Label>();
    std::shared_ptr<sys::ui::Switch> toggle = sys::ui::make<sys::ui::Switch>();
    const std::shared_ptr<frittleelements::ImageButton> expandButton =
        sys::ui::make<frittleelements::ImageButton>();
    std::vector<std::shared_ptr<ExpandedSubCell>> subCells;
};

} // namespace torvlegal
