/*
 * Lays out a black screen with an icon, two texts and a button, and gives controllers the means to
 * fill it. loadView installs an OnboardingBaseView, whose didInit creates the subviews;
 * viewDidLoad then adds the product name and wires the button. The view stacks icon, title and
 * comment downwards on each layout pass, while the controller places the product name itself. The
 * text setters and the layout both work on the view's public members, so the controller must keep
 * an OnboardingBaseView as its view.
 */
#include "Velmora/Onboarding/OnboardingBaseViewController.hpp"

#include "Velmora/Shared/ProductName.hpp"
#include "Velmora/Shared/SafeArea.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Device.hpp"

#include <algorithm>

namespace velmora {

using namespace sys::ui;

void OnboardingBaseView::didInit() {
    View::didInit();
    setBackgroundColor(Color::black());
    imageViewIcon = make<ImageView>(nullptr);
    imageViewIcon->setContentMode(ContentMode::scaleAspectFit);
    labelTitle = make<Label>();
    // Zero lines means no limit, so long translations wrap and layoutSubviews measures their full
    // height.
    labelTitle->setNumberOfLines(0);
    labelComment = make<Label>();
    labelComment->setNumberOfLines(0);
    button = make<GreenGradientButton>(0.1);
    button->setTitleText(sys::Bundle::main().localizedString("OK, I understand"));
    button->setAccessibilityIdentifier(OnboardingBaseViewController::buttonIdentifier);
    for (const auto& subview : std::initializer_list<std::shared_ptr<View>>{
             imageViewIcon, labelTitle, labelComment, button}) {
        addSubview(subview);
    }
}

void OnboardingBaseView::layoutSubviews() {
    View::layoutSubviews();
    const Rect area = safeArea(*this);
    // Leaves 24 points at each side but stops at 420. An area 375 wide gives 327 with left at 24;
    // one 768 wide gives 420 with left at 174.
    const double width = std::min(area.size.width - 48, 420.0);
    const double left = area.origin.x + (area.size.width - width) / 2;
    // The icon shows at its picture's size, narrowed to the texts' width when wider.
    Size icon{96, 96};
    if (const auto picture = imageViewIcon->image()) {
        // The outer min keeps small pictures from being enlarged, and the inner max avoids
        // dividing by zero for a picture without width. With a width of 327, a 654 x 400 picture
        // gets scale 0.5 and shows at 327 x 200.
        const double scale = std::min(1.0, width / std::max(1.0, picture->size().width));
        icon = {picture->size().width * scale, picture->size().height * scale};
    }
    imageViewIcon->setFrame(
        {{area.midX() - icon.width / 2, area.minY() + imageTopConstraint}, icon});
    // Each frame starts from the one above it, so the order icon, title, comment matters.
    const double titleTop = imageViewIcon->frame().maxY() + 32;
    labelTitle->setFrame(
        {{left, titleTop}, {width, labelTitle->sizeThatFits({width, 1e6}).height}});
    labelComment->setFrame({{left, labelTitle->frame().maxY() + 12},
                            {width, labelComment->sizeThatFits({width, 1e6}).height}});
    // Measured up from the bottom, so the texts' heights don't move it; 107 is half of the width
    // 214.
    button->setFrame({{area.midX() - 107, area.maxY() - constraintButtonBottom - 56}, {214, 56}});
}

void OnboardingBaseViewController::loadView() {
    setView(make<OnboardingBaseView>());
}

void OnboardingBaseViewController::viewDidLoad() {
    labelAppName_->setAttributedText(
        styledText(productName, {"SFProText-Semibold", 17, Color::white(), std::nullopt,
                                 std::nullopt, TextAlignment::left, std::nullopt, false}));
    view()->addSubview(labelAppName_);
    // buttonTapped is virtual, so the tap reaches the subclass's override.
    baseView().button->addAction([this](Control&) { buttonTapped(); }, touchUpInside);
}

void OnboardingBaseViewController::viewWillLayoutSubviews() {
    const Rect area = safeArea(*view());
    const Size size = labelAppName_->sizeThatFits({area.size.width, 40});
    labelAppName_->setFrame({{area.midX() - size.width / 2, area.minY() + 12}, size});
}

OnboardingBaseView& OnboardingBaseViewController::baseView() {
    // The cast is unchecked: a subclass that overrides loadView must still install an
    // OnboardingBaseView or a type derived from it.
    return static_cast<OnboardingBaseView&>(*view());
}

void OnboardingBaseViewController::setCommentText(const std::string& text) {
    baseView().labelComment->setAttributedText(
        styledText(text, {"SFProText-Regular", 15, Color::sRGB(1, 1, 1, 0.7), -0.47, 20,
                          TextAlignment::center, LineBreakMode::byWordWrapping, false}));
}

void OnboardingBaseViewController::setTitleText(const std::string& text) {
    const bool pad = Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad;
    baseView().labelTitle->setAttributedText(styledText(
        text, {pad ? "SFProText-Medium" : "SFProText-Bold", pad ? 21.0 : 19.0, Color::white(),
               -0.46, std::nullopt, TextAlignment::center, LineBreakMode::byWordWrapping, false}));
}

} // namespace velmora
