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
    iconImg->setContentMode(ContentMode::center);
    contentView()->addSubview(iconImg);
    contentView()->addSubview(titleTxt);
}

void MenuItemCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    iconImg->setFrame({{18, bounds.midY() - 12}, {24, 24}});
    titleTxt->setFrame({{56, 0}, {bounds.size.width - 72, bounds.size.height}});
}

} // namespace velmora
