/*
 * Draws one side item and connects its taps to the owner. The view wraps an inner control, which
 * holds the icon, title and badge and recolours them as its selected and highlighted states
 * change; the view passes calls on to it. The control is created in didInit, so the methods that
 * use it need that to have run first. A tap goes from the control to selectTab, which reports it
 * and clears the badge, while the selected look comes back from outside through
 * setControlSelected.
 */
#include "Velmora/Main/TabBarItemView.hpp"

#include "Velmora/Articles/Views/ViewExtensions.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

Color idleGrey() {
    return colorWithHex("#b9b9b9", 0.7);
}

} // namespace

// The item's control: icon, title and badge; white when selected, dimmed while pressed.
class TabBarItemControl : public Control {
public:
    explicit TabBarItemControl(TabBarItemView::Type type)
        : type_(type) {}

    void didInit() override {
        Control::didInit();
        const bool education = type_ == TabBarItemView::Type::education;
        contentView->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(contentView);
        // Loaded before applyColours runs below, because that call makes the tinted picture from
        // it.
        icon_ = imageNamed(education ? "education" : "quiz", sys::Bundle::main(),
                           Screen::main().scale());
        imageView->setContentMode(ContentMode::center);
        imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
        applyColours(idleGrey(), 1);
        contentView->addSubview(imageView);
        titleLabel->setText(sys::Bundle::main().localizedString(education ? "tabBar.education.title"
                                                                          : "tabBar.quiz.title"));
        titleLabel->setTextColor(idleGrey());
        titleLabel->setFont(Font::boldSystemFont(14));
        titleLabel->setTextAlignment(TextAlignment::center);
        titleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView->addSubview(titleLabel);
        badgeView->setBackgroundColor(Color::white());
        // Half of the 12-point side set below, which makes the square a circle.
        badgeView->layer()->setCornerRadius(6);
        badgeView->setClipsToBounds(true);
        badgeView->layer()->setBorderWidth(2);
        badgeView->layer()->setBorderColor(Color::sRGB(1, 1, 1, 0.25));
        // The badge stays in the layout and is shown or hidden by alpha alone; selectTab and
        // badgeAlpha read that alpha as its state.
        badgeView->setAlpha(0);
        badgeView->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(badgeView);
        // The content is centred and may not grow past the control. The badge starts 6 to the
        // right of the icon and ends 6 below the content's top, so the 12-high dot sits half above
        // that edge; it belongs to the control, not to the content view.
        LayoutConstraint::activate({
            contentView->leadingAnchor().constraintGreaterThanOrEqual(leadingAnchor()),
            contentView->topAnchor().constraintGreaterThanOrEqual(topAnchor()),
            contentView->trailingAnchor().constraintLessThanOrEqual(trailingAnchor()),
            contentView->bottomAnchor().constraintLessThanOrEqual(bottomAnchor()),
            contentView->centerXAnchor().constraint(centerXAnchor()),
            contentView->centerYAnchor().constraint(centerYAnchor()),
            imageView->centerXAnchor().constraint(contentView->centerXAnchor()),
            imageView->topAnchor().constraint(contentView->topAnchor()),
            imageView->leadingAnchor().constraintGreaterThanOrEqual(contentView->leadingAnchor()),
            imageView->trailingAnchor().constraintLessThanOrEqual(contentView->trailingAnchor()),
            imageView->widthAnchor().constraint(32),
            imageView->heightAnchor().constraint(32),
            titleLabel->leadingAnchor().constraint(contentView->leadingAnchor()),
            titleLabel->trailingAnchor().constraint(contentView->trailingAnchor()),
            titleLabel->bottomAnchor().constraint(contentView->bottomAnchor()),
            titleLabel->topAnchor().constraint(imageView->bottomAnchor(), 1),
            badgeView->topAnchor().constraintGreaterThanOrEqual(topAnchor()),
            badgeView->leadingAnchor().constraint(imageView->trailingAnchor(), 6),
            badgeView->widthAnchor().constraint(12),
            badgeView->heightAnchor().constraint(12),
            badgeView->bottomAnchor().constraint(contentView->topAnchor(), 6),
        });
    }

    void setSelected(bool selected) override {
        Control::setSelected(selected);
        applyColours(selected ? Color::white() : idleGrey(), 1);
    }

    void setHighlighted(bool highlighted) override {
        Control::setHighlighted(highlighted);
        // A selected item ignores the press and stays fully white.
        if (isSelected()) {
            applyColours(Color::white(), 1);
            return;
        }
        // Pressing changes the alpha alone, without tinting the icon again. It multiplies with the
        // colour's own 0.7, so the title drops to 0.35 while held.
        imageView->setAlpha(highlighted ? 0.5 : 1);
        titleLabel->setAlpha(highlighted ? 0.5 : 1);
    }

    const std::shared_ptr<ImageView> imageView = make<ImageView>(nullptr);
    const std::shared_ptr<Label> titleLabel = make<Label>();
    const std::shared_ptr<PassThroughView> contentView = make<PassThroughView>();
    const std::shared_ptr<View> badgeView = make<View>();

private:
    // The image is tinted afresh from the untouched icon_ on each call, so colours do not build
    // up. When icon_ is null the image view is left empty and the title is still coloured.
    void applyColours(const Color& colour, double alpha) {
        imageView->setAlpha(alpha);
        titleLabel->setAlpha(alpha);
        imageView->setTintColor(colour);
        // The icon is drawn as a template: its shape in the tint.
        imageView->setImage(icon_ ? std::make_shared<const Image>(tinted(*icon_, colour))
                                  : nullptr);
        titleLabel->setTextColor(colour);
    }

    TabBarItemView::Type type_;
    std::shared_ptr<const Image> icon_;
};

TabBarItemView::TabBarItemView(Type type)
    : type(type) {}

void TabBarItemView::didInit() {
    PassThroughView::didInit();
    setBackgroundColor(Color::clear());
    setTranslatesAutoresizingMaskIntoConstraints(false);
    control_ = make<TabBarItemControl>(type);
    control_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(control_);
    // At 80 high, the control is taller than the 56 TabBar gives this view, and being centred it
    // reaches 12 beyond the top and bottom. With the margins of 16, the least width of 96 needs a
    // view at least 128 wide.
    LayoutConstraint::activate({
        control_->centerXAnchor().constraint(centerXAnchor()),
        control_->centerYAnchor().constraint(centerYAnchor()),
        control_->widthAnchor().constraintGreaterThanOrEqual(96),
        control_->heightAnchor().constraintGreaterThanOrEqual(80),
        control_->leadingAnchor().constraintGreaterThanOrEqual(leadingAnchor(), 16),
        control_->trailingAnchor().constraintLessThanOrEqual(trailingAnchor(), -16),
    });
    control_->addAction([this](Control&) { selectTab(); }, touchUpInside);
}

void TabBarItemView::selectTab() {
    if (eventHandler) {
        eventHandler(Action::select);
    }
    // The handler has run by now, so it still saw the badge as it was at the tap. The test avoids
    // an animation when there is nothing to fade.
    if (control_->badgeView->alpha() != 0) {
        auto badge = control_->badgeView;
        Animation::animate(0.3, [badge] { badge->setAlpha(0); });
    }
}

// Changes the look alone: the public isSelected flag is a separate value, and TabBar::select sets
// both.
void TabBarItemView::setControlSelected(bool selected) {
    control_->setSelected(selected);
}

bool TabBarItemView::isControlSelected() const {
    return control_->isSelected();
}

double TabBarItemView::badgeAlpha() const {
    return control_->badgeView->alpha();
}

void TabBarItemView::showBadge() {
    auto badge = control_->badgeView;
    Animation::animate(0.3, [badge] { badge->setAlpha(1); });
}

} // namespace velmora
