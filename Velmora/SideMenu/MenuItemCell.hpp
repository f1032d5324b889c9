// A side-menu row: an icon and a white title; while pressed the title turns the app's green and
// the icon shows its pressed picture.
#pragma once

#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/TableViewCell.hpp"

#include <string>

namespace velmora {

class MenuItemCell : public sys::ui::TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "MenuItem";

    // The icon's pictures by name. A template icon has one picture, tinted in the title's colour.
    struct Icon {
        std::string normal;
        std::string pressed;
        bool isTemplate = false;
    };

    void didInit() override;
    void layoutSubviews() override;

    void configure(const std::string& title, Icon icon);
    // The row's look while a finger is on it, or its normal look.
    void showPressed(bool pressed);

    std::shared_ptr<sys::ui::Label> titleTxt;
    std::shared_ptr<sys::ui::ImageView> iconImg;

private:
    Icon icon_;
};

} // namespace velmora
