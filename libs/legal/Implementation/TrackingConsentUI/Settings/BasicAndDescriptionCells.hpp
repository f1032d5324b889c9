// The two simple rows of the privacy settings table: the description with the privacy-policy
// link, and the always-on technical category (its switch on and disabled).
#pragma once

#include "libs/legal/Interface/TrackingConsentStyle.hpp"
#include "libs/ui/FrittleElements/ConfigurableCell.hpp"
#include "libs/ui/FrittleSCA/FrittleView.hpp"
#include "system/foundation/URL.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/TableViewCell.hpp"
#include "system/ui/TextView.hpp"

#include <optional>

namespace torvlegal {

struct BasicCellVM {
    TrackingConsentStyle style;
    friend bool operator==(const BasicCellVM&, const BasicCellVM&) = default;
};

struct DescriptionCellVM {
    TrackingConsentStyle style;
    std::optional<sys::URL> privacyPolicyURL;
    friend bool operator==(const DescriptionCellVM&, const DescriptionCellVM&) = default;
};

// The technical row: title, subtitle and a switch that stays on; it reports nothing.
class BasicCell : public sys::ui::TableViewCell,
                  public frittleelements::ConfigurableCell<BasicCellVM> {
public:
    void didInit() override;
    void update(const std::optional<BasicCellVM>& oldModel) override;
    void layoutSubviews() override;
    // Width W and 25 + title + 7 + subtitle + 8, the texts measured as wide as the text column
    // (`textWidth(W)`); zero without a model.
    sys::ui::Size sizeThatFits(sys::ui::Size size) const override;
    // The width of the text column of a row W wide: up to 25 before the switch column of the
    // table (switchTrailingRoom). Needs a model.
    double textWidth(double width) const;

    const std::shared_ptr<sys::ui::Label> title = sys::ui::make<sys::ui::Label>();
    const std::shared_ptr<sys::ui::Label> subtitle = sys::ui::make<sys::ui::Label>();
    std::shared_ptr<sys::ui::Switch> toggle = sys::ui::make<sys::ui::Switch>();
};

// No action: the description row sends nothing.
enum class DescriptionCellAction {};

// The description with its privacy-policy link; every touch goes to the text view first.
class DescriptionCell : public sys::ui::TableViewCell,
                        public frittlesca::FrittleView<DescriptionCellVM, DescriptionCellAction> {
public:
    void didInit() override;
    void setup() override;
    void style() override;
    void update(const std::optional<DescriptionCellVM>& oldModel) override;
    void layoutSubviews() override;
    // Width W and the text view's height for W, with or without a model.
    sys::ui::Size sizeThatFits(sys::ui::Size size) const override;

    void touchesBegan(const sys::ui::TouchSet& touches, const sys::ui::Event& event) override;
    void touchesMoved(const sys::ui::TouchSet& touches, const sys::ui::Event& event) override;
    void touchesEnded(const sys::ui::TouchSet& touches, const sys::ui::Event& event) override;
    void touchesCancelled(const sys::ui::TouchSet& touches, const sys::ui::Event& event) override;

    const std::shared_ptr<sys::ui::TextView> descriptionTextView =
        sys::ui::make<sys::ui::TextView>();
};

} // namespace torvlegal
