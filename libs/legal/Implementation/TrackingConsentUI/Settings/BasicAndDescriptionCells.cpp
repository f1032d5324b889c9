#include "libs/legal/Implementation/TrackingConsentUI/Settings/BasicAndDescriptionCells.hpp"

#include "libs/legal/Implementation/TrackingConsentUI/Settings/SettingsRowSupport.hpp"
#include "libs/legal/Interface/Localizable.hpp"

namespace torvlegal {

using sys::ui::Rect;
using sys::ui::Size;

void BasicCell::didInit() {
    TableViewCell::didInit();
    contentView()->addSubview(title);
    contentView()->addSubview(subtitle);
    contentView()->addSubview(toggle);
    setBackgroundColor(sys::ui::Color::clear());
}

void BasicCell::update(const std::optional<BasicCellVM>&) {
    const std::optional<BasicCellVM> current = model();
    if (!current) {
        return;
    }
    current->style.cellTitle.style(*title, Localizable::PrivacySettings::Technical::title());
    current->style.cellSubtitle.style(*subtitle,
                                      Localizable::PrivacySettings::Technical::subtitle());
    current->style.cellToggle.style(*toggle);
    toggle->setEnabled(false);
    toggle->setOn(true, false);
}

void BasicCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double textWidth = contentView()->bounds().size.width - 71;
    title->setFrame(Rect{{0, 25}, {textWidth, fittedHeight(*title, textWidth)}});
    subtitle->setFrame(
        Rect{{0, title->frame().maxY() + 7}, {textWidth, fittedHeight(*subtitle, textWidth)}});
    const Size switchSize = toggle->intrinsicContentSize();
    const double top =
        title->frame().minY() +
        (title->frame().height() + 7 + subtitle->frame().height() - switchSize.height) * 0.5;
    toggle->setFrame(
        Rect{{contentView()->bounds().size.width - 2 - switchSize.width, top}, switchSize});
}

Size BasicCell::sizeThatFits(Size size) const {
    if (!const_cast<BasicCell*>(this)->model()) {
        return {0, 0};
    }
    const double textWidth = size.width - 71;
    return {size.width,
            25 + fittedHeight(*title, textWidth) + 7 + fittedHeight(*subtitle, textWidth) + 8};
}

void DescriptionCell::didInit() {
    TableViewCell::didInit();
    setup();
    style();
}

void DescriptionCell::setup() {
    contentView()->addSubview(descriptionTextView);
}

void DescriptionCell::style() {
    setBackgroundColor(sys::ui::Color::clear());
}

void DescriptionCell::update(const std::optional<DescriptionCellVM>&) {
    const std::optional<DescriptionCellVM> current = model();
    if (!current) {
        return;
    }
    current->style.cellDescription.style(*descriptionTextView,
                                         Localizable::PrivacySettings::description(),
                                         StyleValues{{"pp", current->privacyPolicyURL}});
    setNeedsLayout();
}

void DescriptionCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    descriptionTextView->setFrame(contentView()->bounds());
}

Size DescriptionCell::sizeThatFits(Size size) const {
    return {size.width, fittedHeight(*descriptionTextView, size.width)};
}

void DescriptionCell::touchesBegan(const sys::ui::TouchSet& touches, const sys::ui::Event& event) {
    descriptionTextView->touchesBegan(touches, event);
    TableViewCell::touchesBegan(touches, event);
}

void DescriptionCell::touchesMoved(const sys::ui::TouchSet& touches, const sys::ui::Event& event) {
    descriptionTextView->touchesMoved(touches, event);
    TableViewCell::touchesMoved(touches, event);
}

void DescriptionCell::touchesEnded(const sys::ui::TouchSet& touches, const sys::ui::Event& event) {
    descriptionTextView->touchesEnded(touches, event);
    TableViewCell::touchesEnded(touches, event);
}

void DescriptionCell::touchesCancelled(const sys::ui::TouchSet& touches,
                                       const sys::ui::Event& event) {
    descriptionTextView->touchesCancelled(touches, event);
    TableViewCell::touchesCancelled(touches, event);
}

} // namespace torvlegal
