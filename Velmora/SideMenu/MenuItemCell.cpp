/*
 * Draws a menu row from a title and an icon description. configure stores the icon and hands over
 * to showPressed, which alone picks the colour and the picture, so pressing, releasing and
 * refilling a row share one path.
 */
#include "Velmora/SideMenu/MenuItemCell.hpp"

#include "Velmora/Articles/Views/ViewExtensions.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora {

using namespace sys::ui;

void MenuItemCell::didInit() {
    TableViewCell::didInit();
    setBackgroundColor(Color::clear());
    titleTxt = make<Label>();
    titleTxt->setFont(Font::systemFont(17, FontWeight::medium));
    iconImg = make<ImageView>(nullptr);
    iconImg->setContentMode(ContentMode::center);
    contentView()->addSubview(iconImg);
    contentView()->addSubview(titleTxt);
    // No icon is stored yet, so this sets a white title and no image.
    showPressed(false);
}

void MenuItemCell::configure(const std::string& title, Icon icon) {
    titleTxt->setText(title);
    icon_ = std::move(icon);
    // A row refilled under a finger keeps its pressed look.
    showPressed(isHighlighted());
}

void MenuItemCell::showPressed(bool pressed) {
    const Color colour = pressed ? colorWithHex("#00de96") : Color::white();
    titleTxt->setTextColor(colour);
    // A template icon uses its normal picture in both states; its pressed name is not read.
    const std::string& picture = pressed && !icon_.isTemplate ? icon_.pressed : icon_.normal;
    auto image = picture.empty() ? nullptr
                                 : imageNamed(picture, sys::Bundle::main(), Screen::main().scale());
    if (image && icon_.isTemplate) {
        // the renderer draws no template pictures: the one shape is drawn in the title's colour
        image = std::make_shared<const Image>(tinted(*image, colour));
    }
    iconImg->setImage(image);
}

void MenuItemCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    iconImg->setFrame({{18, bounds.midY() - 12}, {24, 24}});
    // The 72 is 56 on the left plus 16 on the right.
    titleTxt->setFrame({{56, 0}, {bounds.size.width - 72, bounds.size.height}});
}

} // namespace velmora
