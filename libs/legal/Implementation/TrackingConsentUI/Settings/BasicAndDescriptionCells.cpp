/*
 * Fills, measures and lays out two fixed rows of the settings table. Each row reads its current
 * model in `update`, styles its views from it and does nothing while there is none. Measuring and
 * layout use the same widths and gaps, so a row given its measured height holds its texts exactly;
 * a change to one must be made in the other.
 */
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
    // The switch only shows a state: it is disabled and put back to on with each model, and no
    // target is attached to it.
    toggle->setEnabled(false);
    toggle->setOn(true, false);
}

// The text column ends 25 before the switch, which ends where the category rows' switches do.
double BasicCell::textWidth(double width) const {
    // The const_cast is there because `model()` is not callable on a const cell; nothing is
    // changed through it. With a row 375 wide, 50 of trailing room and a switch 51 wide, the
    // column is 375 - 50 - 51 - 25 = 249.
    const auto current = const_cast<BasicCell*>(this)->model();
    return width - switchTrailingRoom(current->style) - toggle->intrinsicContentSize().width - 25;
}

void BasicCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (!model()) {
        return;
    }
    const double width = contentView()->bounds().size.width;
    const double column = textWidth(width);
    title->setFrame(Rect{{0, 25}, {column, fittedHeight(*title, column)}});
    // Placed from the title's frame, so the title has to be laid out first.
    subtitle->setFrame(
        Rect{{0, title->frame().maxY() + 7}, {column, fittedHeight(*subtitle, column)}});
    const Size switchSize = toggle->intrinsicContentSize();
    // Centres the switch on the block of both texts. With a title 20 high, a subtitle 40 high and
    // a switch 31 high, the block runs from 25 to 92 and the switch starts at 25 + (67 - 31) * 0.5
    // = 43.
    const double top =
        title->frame().minY() +
        (title->frame().height() + 7 + subtitle->frame().height() - switchSize.height) * 0.5;
    toggle->setFrame(Rect{{column + 25, top}, switchSize});
}

Size BasicCell::sizeThatFits(Size size) const {
    if (!const_cast<BasicCell*>(this)->model()) {
        return {0, 0};
    }
    const double column = textWidth(size.width);
    return {size.width,
            25 + fittedHeight(*title, column) + 7 + fittedHeight(*subtitle, column) + 8};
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
    // The URL is passed under the key "pp" for the link in the description; it may be absent.
    current->style.cellDescription.style(*descriptionTextView,
                                         Localizable::PrivacySettings::description(),
                                         StyleValues{{"pp", current->privacyPolicyURL}});
    setNeedsLayout();
}

void DescriptionCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // The text view fills the row, which is why `sizeThatFits` adds no margins to its height.
    descriptionTextView->setFrame(contentView()->bounds());
}

Size DescriptionCell::sizeThatFits(Size size) const {
    return {size.width, fittedHeight(*descriptionTextView, size.width)};
}

void DescriptionCell::touchesBegan(const sys::ui::TouchSet& touches, const sys::ui::Event& event) {
    // All four touch phases are passed on in the same way, so the text view gets the end or
    // cancellation of each touch whose beginning it was given.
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
