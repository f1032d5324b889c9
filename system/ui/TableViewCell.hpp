// Stands for the platform's table cell: a content view with an optional text label, detail label
// and image view, an accessory, selection, the highlight of a pressed row and the hairline the
// table draws under it.
#pragma once

#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ReusableView.hpp"

#include <memory>

namespace sys::ui {

enum class TableViewCellStyle { defaultStyle, value1, value2, subtitle };
enum class TableViewCellAccessoryType {
    none,
    disclosureIndicator,
    detailDisclosureButton,
    checkmark,
    detailButton
};
enum class TableViewCellSelectionStyle { none, blue, gray, defaultStyle };

class TableViewCell : public ReusableView {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::defaultStyle)
        : style_(style) {}
    void didInit() override;

    TableViewCellStyle style() const { return style_; }
    std::shared_ptr<View> contentView() const { return contentView_; }
    // Made on first use.
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessoryType accessoryType() const { return accessory_; }
    void setAccessoryType(TableViewCellAccessoryType type) { accessory_ = type; }
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    // Set while a finger rests on the row; a cell shows its pressed look by overriding it.
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    // Where the separator under the row runs: from `left` to the width less `right` (top and
    // bottom are not used); the platform's 16 on the left unless set.
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets inset);
    // The hairline under the row, shown by the table in `color` or hidden with none; answers the
    // line while it shows.
    void setSeparator(std::optional<Color> color);
    std::shared_ptr<View> separatorView() const;

    void layoutSubviews() override;
    // 44 points, or the labels' lines with 11 points above and below when taller.
    Size sizeThatFits(Size size) const override;

private:
    TableViewCellStyle style_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessory_ = TableViewCellAccessoryType::none;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::defaultStyle;
    bool selected_ = false;
    bool highlighted_ = false;
    EdgeInsets separatorInset_{0, 16, 0, 0};
    std::shared_ptr<View> separator_;

    void placeSeparator();
};

} // namespace sys::ui
