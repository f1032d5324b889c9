// A side-menu row: an icon and a white title.
#pragma once

#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/TableViewCell.hpp"

namespace velmora {

class MenuItemCell : public sys::ui::TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "MenuItem";

    void didInit() override;
    void layoutSubviews() override;

    std::shared_ptr<sys::ui::Label> titleTxt;
    std::shared_ptr<sys::ui::ImageView> iconImg;
};

} // namespace velmora
