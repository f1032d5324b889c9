/*
 * Builds the legal screen's view hierarchy, styles it, and computes the frames by hand from the
 * bottom edge upwards. The constructor picks one of two arrangements from the acceptance kind, and
 * that choice stays fixed and steers fonts, visibility and layout. didInit() then adds and styles
 * the subviews, while the body text waits for layoutSubviews() because its font depends on the
 * view's height. During a request, the owner stores a status with setRequestStatus() and then
 * calls updateVisibility(), which swaps the body and buttons for the spinner by changing alphas.
 * Hidden subviews keep their place in the hierarchy and still get frames.
 */
#include "libs/legal/Implementation/LegalAcceptanceView.hpp"

#include "libs/foundation/ControlActions.hpp"
#include "libs/legal/Interface/Localizable.hpp"
#include "system/sdk/styling/StyledMarkup.hpp"
#include "system/ui/BezierPath.hpp"
#include "system/ui/Control.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/DrawingContext.hpp"

#include <algorithm>
#include <limits>

namespace torvlegal {
namespace {

using sys::ui::Rect;
using sys::ui::Size;

constexpr double buttonHeight = 56;

Rect rectangle(double x, double y, double width, double height) {
    return Rect{{x, y}, {width, height}};
}
constexpr double closeSide = 40;
constexpr double unlimited = std::numeric_limits<double>::max();

// The platform's standard label colour.
const sys::ui::Color standardLabelColor =
    sys::ui::Color::dynamic(sys::ui::Color::black(), sys::ui::Color::white());

// Asks the view for its height at a fixed width with the height left open, so that wrapped text is
// measured in full. The width must be the one used in the frame afterwards, or lines would wrap
// differently from what was measured.
double fittingHeight(const sys::ui::View& view, double width) {
    return view.sizeThatFits(Size{width, unlimited}).height;
}

// Without a URL the style stays empty, so the words keep the base colour and get neither a link
// nor an underline.
sys::sdk::styling::Style linkStyle(const std::optional<sys::URL>& url,
                                   const sys::ui::Color& color) {
    sys::sdk::styling::Style style;
    if (!url) {
        return style;
    }
    style.link = url->absoluteString();
    // The text view's link attributes colour links too; the run carries the colour as well, so
    // that whatever draws the text shows it.
    style.color = color;
    style.underline = true;
    style.underlineColor = color;
    return style;
}

} // namespace

sys::ui::Image closeIcon(const sys::ui::Color& color) {
    const sys::ui::ImageRenderer renderer(Size{36, 36}, sys::ui::Screen::main().scale());
    return renderer.image([&](sys::ui::DrawingContext& context) {
        for (const auto& [from, to] :
             {std::pair{sys::ui::Point{24.28, 11.28}, sys::ui::Point{11.72, 23.85}},
              std::pair{sys::ui::Point{24.28, 23.85}, sys::ui::Point{11.72, 11.28}}}) {
            sys::ui::BezierPath stroke;
            stroke.moveTo(from);
            stroke.lineTo(to);
            stroke.setLineCapStyle(sys::ui::LineCap::round);
            stroke.setLineJoinStyle(sys::ui::LineJoin::miter);
            stroke.setMiterLimit(4);
            context.stroke(stroke, color, 2);
        }
    });
}

// inputs_ is filled first and the two flags read it, so the members must stay declared in this
// order. A first acceptance with a subtitle gives agreementOnTop_ false and showsSubtitle_ true;
// an update gives true and false, even when a subtitle is configured.
LegalAcceptanceView::LegalAcceptanceView(LegalAcceptanceViewInputs inputs)
    : inputs_(std::move(inputs))
    , agreementOnTop_(
          !std::holds_alternative<LegalAcceptanceClient::FirstAcceptance>(inputs_.acceptanceKind))
    , showsSubtitle_(!agreementOnTop_ && inputs_.configuration.subtitle.has_value()) {}

void LegalAcceptanceView::didInit() {
    View::didInit();
    setup();
    style();
}

// True for a terms update on its own, the one kind for which the close button appears.
bool LegalAcceptanceView::isTermsOnlyUpdate() const {
    return std::holds_alternative<LegalAcceptanceClient::TermsOfServiceUpdate>(
        inputs_.acceptanceKind);
}

void LegalAcceptanceView::setup() {
    // Later subviews are drawn above earlier ones, so the background image comes first and the
    // texts, accept button and spinner come after the gradient they must stay readable on.
    for (const auto& subview : std::initializer_list<std::shared_ptr<sys::ui::View>>{
             backgroundImageView, closeButton, gradientView, title, subtitle, acceptButton,
             agreementLabel, loadingLabel, loadingSpinner}) {
        addSubview(subview);
    }
    const LegalAcceptanceConfiguration& configuration = inputs_.configuration;
    loadingSpinner->setAlpha(0);
    loadingLabel->setAlpha(0);
    // Same rule as in updateVisibility(); the two must be changed together, or the button would
    // appear or vanish at the first status change.
    closeButton->setAlpha(isTermsOnlyUpdate() && requestStatus_.acceptsTaps() ? 1 : 0);
    title->setAlpha(agreementOnTop_ ? 0 : 1);
    subtitle->setAlpha(showsSubtitle_ ? 1 : 0);
    backgroundImageView->setAlpha(configuration.images.backgroundImage ? 1 : 0);
    gradientView->setAlpha(configuration.palette.gradientColor ? 1 : 0);

    // The view owns the buttons and the buttons hold these actions, so a strong reference here
    // would form a cycle and keep the view alive.
    const std::weak_ptr<LegalAcceptanceView> weakSelf = weakAs<LegalAcceptanceView>();
    // Takes a pointer to the member rather than the handler itself, so the handler is looked up at
    // the tap. It can therefore be assigned after setup() has run, and a tap with no handler set
    // does nothing.
    const auto forward = [weakSelf](std::function<void()> LegalAcceptanceView::* handler) {
        return [weakSelf, handler](sys::ui::Button&) {
            if (auto self = weakSelf.lock(); self && (*self).*handler) {
                ((*self).*handler)();
            }
        };
    };
    tamblin::setAction<sys::ui::Button>(*acceptButton, sys::ui::ControlEvents::touchUpInside,
                                        forward(&LegalAcceptanceView::handleAcceptTap));
    tamblin::setAction<sys::ui::Button>(*closeButton, sys::ui::ControlEvents::touchUpInside,
                                        forward(&LegalAcceptanceView::handleCloseTap));
}

void LegalAcceptanceView::style() {
    using namespace sys::ui;
    const LegalAcceptanceConfiguration& configuration = inputs_.configuration;
    const auto& palette = configuration.palette;
    const auto& fonts = configuration.fonts;
    setBackgroundColor(palette.background);

    title->setText(configuration.title.value_or(Localizable::LegalScreen::title()));
    title->setFont(fonts.b32);
    title->setTextAlignment(TextAlignment::center);
    title->setTextColor(palette.agreementTitle);
    // Zero lifts the line limit, so a long title wraps and fittingHeight() returns its whole
    // height.
    title->setNumberOfLines(0);

    // Depends on the configuration alone; in an update the subtitle is filled in too but stays
    // hidden through showsSubtitle_.
    if (configuration.subtitle) {
        subtitle->setText(*configuration.subtitle);
        subtitle->setFont(fonts.r16);
        subtitle->setTextAlignment(TextAlignment::center);
        subtitle->setTextColor(palette.agreementSubtitle.value_or(standardLabelColor));
        subtitle->setNumberOfLines(0);
    }

    acceptButton->setBackgroundColor(palette.acceptButtonBackground);
    acceptButton->layer()->setCornerRadius(16);
    // The button has a fixed height and a capped width, so a long title shrinks instead of being
    // cut off.
    acceptButton->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    acceptButton->titleLabel()->setFont(fonts.sb15);
    acceptButton->titleLabel()->setTextAlignment(TextAlignment::center);
    acceptButton->setTitle(inputs_.acceptButtonText, ControlState::normalState);
    acceptButton->setTitleColor(palette.acceptButtonTitle, ControlState::normalState);
    acceptButton->setTitleColor(palette.acceptButtonTitle.withAlphaComponent(0.8),
                                ControlState::highlightedState);

    loadingLabel->setText(Localizable::LegalScreen::loadingLabel());
    loadingLabel->setNumberOfLines(2);
    loadingLabel->setAdjustsFontSizeToFitWidth(true);
    loadingLabel->setFont(agreementOnTop_ ? fonts.r16 : fonts.r13);
    loadingLabel->setTextColor(palette.loadingText);
    loadingLabel->setTextAlignment(TextAlignment::center);
    loadingLabel->setLineBreakMode(LineBreakMode::byWordWrapping);

    closeButton->setImage(std::make_shared<const Image>(closeIcon(palette.closeButtonBackground)),
                          ControlState::normalState);

    // Fades from clear at the top to the full colour at the bottom, reaching 70% opacity at 73% of
    // the height. With a width of 390 the gradient is 390 high, so that point lies about 285 below
    // its top.
    if (palette.gradientColor) {
        const Color& color = *palette.gradientColor;
        gradientView->layer()->setCornerRadius(8);
        gradientView->setClipsToBounds(true);
        gradientView->setGradient(frittleelements::Gradient(
            {color.withAlphaComponent(0), color.withAlphaComponent(0.7),
             color.withAlphaComponent(1)},
            Point{0.5, 0}, Point{0.5, 1}, {0, 0.73, 1}, frittleelements::GradientType::linear));
    }

    if (configuration.images.backgroundImage) {
        backgroundImageView->setImage(
            std::make_shared<const Image>(*configuration.images.backgroundImage));
        backgroundImageView->setContentMode(ContentMode::scaleAspectFill);
        backgroundImageView->setClipsToBounds(true);
    }

    loadingSpinner->setColor(Color::white());
    agreementLabel->setEditable(false);
    // With scrolling off, the body has to fit its frame, which layoutSubviews() sizes to the
    // measured text.
    agreementLabel->setScrollEnabled(false);
    agreementLabel->setBackgroundColor(Color::clear());
    TextAttributes links;
    links.foregroundColor = palette.linksText;
    agreementLabel->setLinkTextAttributes(links);
}

void LegalAcceptanceView::setAgreementText() {
    const LegalAcceptanceConfiguration& configuration = inputs_.configuration;
    const auto& palette = configuration.palette;
    sys::sdk::styling::Style base;
    // The larger font needs both an update and a tall view: an update uses r16 at a height of 844
    // and r13 at 667, while a first acceptance uses r13 at either height.
    base.font = agreementOnTop_ && bounds().size.height >= largeScreenHeight
                    ? configuration.fonts.r16
                    : configuration.fonts.r13;
    base.color = palette.agreementText;
    sys::ui::ParagraphStyle paragraph;
    paragraph.alignment = sys::ui::TextAlignment::center;
    paragraph.lineSpacing = 3;
    base.paragraphStyle = paragraph;
    // Maps the markup's element names to their styles, which are applied over the base; the names
    // must match those used in the acceptance text.
    const std::map<std::string, sys::sdk::styling::Style, std::less<>> elements{
        {"tos", linkStyle(inputs_.termsOfServiceURL, palette.linksText)},
        {"pp", linkStyle(inputs_.privacyPolicyURL, palette.linksText)}};
    // A body that is not well-formed markup is shown as the plain text it is.
    agreementLabel->setAttributedText(
        sys::sdk::styling::styledMarkup(inputs_.acceptanceText, base, elements)
            .value_or(sys::ui::AttributedString(inputs_.acceptanceText,
                                                sys::sdk::styling::applying(base, {}))));
}

// Shows either the body and accept button or the spinner, never both, since they share the lower
// part of the screen. setRequestStatus() just stores the status, so this must be called after it
// for a change to be seen.
void LegalAcceptanceView::updateVisibility() {
    const bool acceptsTaps = requestStatus_.acceptsTaps();
    const auto* ongoing = std::get_if<LegalRequestStatus::Ongoing>(&requestStatus_.value);
    agreementLabel->setAlpha(acceptsTaps ? 1 : 0);
    acceptButton->setAlpha(acceptsTaps ? 1 : 0);
    loadingSpinner->setAlpha(acceptsTaps ? 0 : 1);
    // The pointer is null unless a request is ongoing, so the text appears only during a request
    // whose timer has expired.
    loadingLabel->setAlpha(ongoing && ongoing->longRequestTimerExpired ? 1 : 0);
    closeButton->setAlpha(acceptsTaps && isTermsOnlyUpdate() ? 1 : 0);
}

void LegalAcceptanceView::layoutSubviews() {
    View::layoutSubviews();
    const Size size = bounds().size;
    const double width = size.width;
    const double height = size.height;
    // Leaves 24 points on each side up to a width of 342: a 320 wide view gives 272, a 390 wide
    // one gives 342, and a 768 wide one stays at 342, centred with left = 213.
    const double content = std::min(width - 48, 342.0);
    const double bottomInset = safeAreaInsets().bottom;

    backgroundImageView->setFrame(bounds());
    // A square as wide as the view, resting on its bottom edge.
    gradientView->setFrame(rectangle(0, height - width, width, width));
    closeButton->setFrame(rectangle(width - 20 - closeSide, 35, closeSide, closeSide));
    // Must come before the agreement label is measured below, because the font and text set here
    // decide its height.
    setAgreementText();

    const double left = (width - content) / 2;
    if (agreementOnTop_) {
        // The button is anchored to the bottom and the text sits above it. With height 844, bottom
        // inset 34 and a text 100 high, the button starts at 844 - 34 - 32 - 56 = 722 and the text
        // at 722 - 60 - 100 = 562.
        const double buttonTop = height - bottomInset - 32 - buttonHeight;
        acceptButton->setFrame(rectangle(left, buttonTop, content, buttonHeight));
        const double textHeight = fittingHeight(*agreementLabel, content);
        const double gap = height < largeScreenHeight ? 20 : 60;
        agreementLabel->setFrame(
            rectangle(left, buttonTop - gap - textHeight, content, textHeight));
    } else {
        // Here the text is lowest and the rest is stacked above it. With height 844, bottom inset
        // 34 and a text 60 high, the text starts at 734, the button at 734 - 32 - 56 = 646, and
        // the title ends at 614.
        const double textHeight = fittingHeight(*agreementLabel, content);
        const double textTop = height - bottomInset - 16 - textHeight;
        agreementLabel->setFrame(rectangle(left, textTop, content, textHeight));
        const double buttonTop = textTop - 32 - buttonHeight;
        acceptButton->setFrame(rectangle(left, buttonTop, content, buttonHeight));
        const double titleHeight = fittingHeight(*title, content);
        double titleBottom = buttonTop - 32;
        // A subtitle takes the title's place above the button and pushes the title up by its own
        // height plus 12. Continuing the example, one 20 high starts at 594 and the title ends at
        // 582.
        if (showsSubtitle_) {
            const double subtitleHeight = fittingHeight(*subtitle, content);
            const double subtitleTop = buttonTop - 32 - subtitleHeight;
            subtitle->setFrame(rectangle(left, subtitleTop, content, subtitleHeight));
            titleBottom = subtitleTop - 12;
        }
        title->setFrame(rectangle(left, titleBottom - titleHeight, content, titleHeight));
    }

    // Margins below 16 count as 16, so the inset is at least 12; a margin of 20 gives 16.
    const double inset = std::max(layoutMargins().left, 16.0) - 4;
    // Clamped because a view that has no size yet would give a negative width.
    const double labelWidth = std::max(0.0, width - 2 * inset);
    const double labelHeight = fittingHeight(*loadingLabel, labelWidth);
    // Keeps at least 48 points below the loading text, or the bottom inset if that is larger.
    const double labelTop = height - std::max(bottomInset, 48.0) - labelHeight;
    loadingLabel->setFrame(rectangle(inset, labelTop, labelWidth, labelHeight));
    const Size spinner = loadingSpinner->intrinsicContentSize();
    // Placed 9 points above the loading text whether or not that text is visible, so the spinner
    // does not jump when the text appears during a long request.
    loadingSpinner->setFrame(rectangle((width - spinner.width) / 2, labelTop - 9 - spinner.height,
                                       spinner.width, spinner.height));
}

} // namespace torvlegal
