/*
 * Builds the promotion screen once in viewDidLoad() and places it by hand in
 * viewWillLayoutSubviews(), without constraints. Close button, title and description are stacked
 * from the top, each placed from the frame before it, while the action button hangs from the
 * bottom of the safe area. The picture takes the room between them. The device kind is read once
 * on loading and steers both steps.
 */
#include "Velmora/Quiz/QuizInfo/CalmiraViewController.hpp"

#include "Velmora/Quiz/QuizInfo/QuizCard.hpp"
#include "Velmora/Quiz/QuizInfo/QuizImages.hpp"
#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/SafeArea.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "system/bundle/Bundle.hpp"

#include <algorithm>

namespace velmora {

namespace {

// Alignment is left out because quizText() defaults to left; an empty kern sets no letter spacing
// of its own.
TextAttributesStyle leftText(const char* font, double size, std::optional<double> kern,
                             double lineHeight) {
    auto style = quizText(font, size, sys::ui::Color::white());
    style.kern = kern;
    style.lineHeight = lineHeight;
    return style;
}

} // namespace

void CalmiraViewController::viewDidLoad() {
    // Stored, so that building and layout agree: the grabber exists exactly when this is false.
    iPad_ = isIPad();
    const auto& bundle = sys::Bundle::main();
    const auto& keys = CalmiraMarlow::current();
    auto root = view();
    root->setBackgroundColor(colorWithHex("#10203a"));
    // Added first, so that the other views lie over it.
    background_ = sys::ui::make<sys::ui::ImageView>(quizImage("bgCommon"));
    root->addSubview(background_);
    iconImageView = sys::ui::make<sys::ui::ImageView>(quizImage("calmiraIcon"));
    iconImageView->setContentMode(sys::ui::ContentMode::scaleAspectFit);
    root->addSubview(iconImageView);
    if (!iPad_) {
        grabber_ = sys::ui::make<sys::ui::View>();
        grabber_->setBackgroundColor(sys::ui::Color::white().withAlphaComponent(0.3));
        grabber_->layer()->setCornerRadius(2);
        grabber_->setClipsToBounds(true);
        root->addSubview(grabber_);
    }
    closeButton = sys::ui::make<sys::ui::Button>(sys::ui::ButtonType::system);
    closeButton->setTintColor(sys::ui::Color::white());
    closeButton->setTitle("\u2715", sys::ui::normalState);
    closeButton->setTitleColor(sys::ui::Color::white(), sys::ui::normalState);
    closeButton->setAccessibilityLabel("close");
    // The screen owns the buttons and the buttons own their actions; a strong reference in either
    // action would keep the screen alive for good.
    auto weakSelf = weakAs<CalmiraViewController>();
    closeButton->addAction(
        [weakSelf](sys::ui::Control&) {
            if (auto self = weakSelf.lock()) {
                self->dismiss(true);
            }
        },
        sys::ui::touchUpInside);
    root->addSubview(closeButton);
    titleLabel = sys::ui::make<sys::ui::Label>();
    titleLabel->setNumberOfLines(0);
    titleLabel->setAttributedText(styledText(bundle.localizedString(keys.titleKey),
                                             leftText("SFProDisplay-Bold", 34, 0.37, 41)));
    root->addSubview(titleLabel);
    descriptionLabel = sys::ui::make<sys::ui::Label>();
    descriptionLabel->setNumberOfLines(0);
    descriptionLabel->setAttributedText(
        styledText(bundle.localizedString(keys.descriptionKey),
                   leftText("SFProDisplay-Regular", 17, std::nullopt, 2)));
    root->addSubview(descriptionLabel);
    separatorView = sys::ui::make<sys::ui::View>();
    root->addSubview(separatorView);
    actionButton = sys::ui::make<sys::ui::Button>(sys::ui::ButtonType::system);
    actionButton->layer()->setCornerRadius(12);
    actionButton->setClipsToBounds(true);
    actionButton->setBackgroundColor(appGreen());
    actionButton->setTitle(bundle.localizedString(keys.actionKey), sys::ui::normalState);
    actionButton->setTitleColor(sys::ui::Color::white(), sys::ui::normalState);
    actionButton->titleLabel()->setFont(sys::ui::Font("SFProText-Bold", 17));
    // The link opens over this screen, which is not dismissed here, so the user comes back to it
    // after closing the browser.
    actionButton->addAction(
        [weakSelf](sys::ui::Control&) {
            if (auto self = weakSelf.lock()) {
                Calmira::open(self->source);
            }
        },
        sys::ui::touchUpInside);
    root->addSubview(actionButton);
}

// Runs again on each layout pass, so it sets frames only and creates nothing. The order matters:
// title, description, button and picture each read frames set above them.
void CalmiraViewController::viewWillLayoutSubviews() {
    auto root = view();
    const auto bounds = root->bounds();
    const double edge = iPad_ ? 24 : 16;
    background_->setFrame(bounds);
    if (grabber_) {
        grabber_->setFrame({{bounds.midX() - 20, 8}, {40, 4}});
    }
    closeButton->setFrame({{edge, edge}, {32, 32}});
    // A phone 375 wide gives 375 - 16 - 16 = 343. The lower limit of 0 covers a pass in which the
    // view has no width yet.
    const double textWidth = iPad_ ? 411 : std::max(0.0, bounds.size.width - edge - 16);
    const double titleHeight = titleLabel->sizeThatFits({textWidth, 10'000}).height;
    // On a phone the close button ends at 16 + 32 = 48 and the title starts at 80; on an iPad it
    // ends at 56 and the title starts at 64.
    titleLabel->setFrame(
        {{edge, closeButton->frame().maxY() + (iPad_ ? 8 : 32)}, {textWidth, titleHeight}});
    const double descriptionHeight = descriptionLabel->sizeThatFits({textWidth, 10'000}).height;
    descriptionLabel->setFrame(
        {{edge, titleLabel->frame().maxY() + (iPad_ ? 8 : 16)}, {textWidth, descriptionHeight}});
    // The button's bottom is 32 above the safe area's end; 163.5 is half its width of 327, which
    // centres it.
    const double buttonBottom = safeArea(*root).maxY() - 32;
    actionButton->setFrame({{bounds.midX() - 163.5, buttonBottom - 56}, {327, 56}});
    // the picture keeps its gap below the text while there is room above the button
    const double iconTop = std::min(descriptionLabel->frame().maxY() + (iPad_ ? 36 : 56),
                                    actionButton->frame().minY() - 8 - 1 - 282);
    // With the button's top at 700 the picture starts at 409 at the lowest: 700 less a gap of 8,
    // the separator's 1 and its own 282. Phone text ending at 400 asks for 456 and so gets 409;
    // text ending at 300 gets the 356 it asks for.
    iconImageView->setFrame({{bounds.midX() - 174, iconTop}, {348, 282}});
    // Read from the picture's frame, so it has to be placed after it; this is the 1 counted in the
    // limit above.
    separatorView->setFrame(
        {{iconImageView->frame().minX(), iconImageView->frame().maxY()}, {348, 1}});
}

} // namespace velmora
