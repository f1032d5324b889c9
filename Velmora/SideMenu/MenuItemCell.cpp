#include "Velmora/SideMenu/MenuItemCell.hpp"

namespace velmora {

using namespace sys::ui;

void MenuItemCell::didInit() {
    TableViewCell::didInit();
    setBackgroundColor(Color::clear());
    titleTxt = make<Label>();
    titleTxt->setFont(Font::systemFont(17, FontWeight::medium));
    titleTxt->setTextColor(Color::white());
    iconImg = make<ImageView>(nullptr);
    // The icon's artwork: a ring in the title's colour.
    iconImg->layer()->setCornerRadius(10);
    iconImg->layer()->setBorderWidth(2);
    iconImg->layer()->setBorderColor(Color::white());
    contentView()->addSubview(iconImg);
    contentView()->addSubview(titleTxt);
}

void MenuItemCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    iconImg->setFrame({{20, bounds.midY() - 10}, {20, 20}});
    titleTxt->setFrame({{56, 0}, {bounds.size.width - 72, bounds.size.height}});
}

} // namespace velmora
