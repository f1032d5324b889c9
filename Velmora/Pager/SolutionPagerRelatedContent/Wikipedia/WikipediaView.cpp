/*
 * Lays out one article card and handles its touches. The owner fills the labels and sets `item`; a
 * tap then builds the article's URL and presents it in the in-app browser. When loading fails, the
 * failure panel's button leads through tryAgainAction to the block the owner installed. The insets
 * are written down twice, as constraints and as the sum in fittingHeight, and the two must change
 * together.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaView.hpp"

#include "Velmora/Pager/PagerTextStyle.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/mail/SafariViewController.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/MarkupText.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/TapGestureRecognizer.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/NamedImage.hpp"

#include <algorithm>

namespace velmora {

using namespace sys::ui;

namespace {

// Used by both the button's height constraint and fittingHeight.
constexpr double badgeHeight = 22;

TextAttributesStyle descriptionStyle() {
    return textStyle("SFProDisplay-Regular", 16, Color::black().withAlphaComponent(0.7),
                     std::nullopt, 22);
}

} // namespace

void WikipediaView::didInit() {
    View::didInit();
    setBackgroundColor(Color::white());
    layer()->setCornerRadius(12);
    setUserInteractionEnabled(true);
    // The card owns the recognizer, so a strong capture would form a cycle and the card would
    // never be freed.
    std::weak_ptr<WikipediaView> weakSelf = weakAs<WikipediaView>();
    addGestureRecognizer(make<TapGestureRecognizer>([weakSelf](GestureRecognizer&) {
        if (auto self = weakSelf.lock()) {
            self->goToArticleAction();
        }
    }));

    titleLabel = make<Label>();
    titleLabel->setNumberOfLines(0);
    titleLabel->setTextColor(Color::black());
    descriptionLabel = make<Label>();
    descriptionLabel->setNumberOfLines(4);
    linkButton = make<Button>(ButtonType::system);
    // The badge only looks like a button; with its own interaction off, a tap on it counts as a
    // tap on the card.
    linkButton->setUserInteractionEnabled(false);
    linkButton->setImage(imageNamed("wikipedia", sys::Bundle::main(), Screen::main().scale()),
                         normalState);
    // The title is moved 8 points right to leave a gap after the image. Its negative right inset
    // keeps it from being squeezed, and the content's right inset widens the button by the same 8
    // points.
    linkButton->setContentEdgeInsets(EdgeInsets{0, 0, 0, 8});
    linkButton->setTitleEdgeInsets(EdgeInsets{0, 8, 0, -8});
    linkButton->setAttributedTitle(styledText(sys::Bundle::main().localizedString("Wikipedia"),
                                              textStyle("SFProDisplay-Medium", 18, Color::black())),
                                   normalState);
    for (const auto& part :
         std::vector<std::shared_ptr<View>>{titleLabel, descriptionLabel, linkButton}) {
        part->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(part);
    }
    // The badge is pinned to the bottom and its distance to the snippet is only a minimum of 16,
    // so in a card taller than it needs to be the spare height collects between them.
    LayoutConstraint::activate({
        titleLabel->leadingAnchor().constraint(leadingAnchor(), 16),
        titleLabel->topAnchor().constraint(topAnchor(), 16),
        titleLabel->trailingAnchor().constraint(trailingAnchor(), -16),
        descriptionLabel->leadingAnchor().constraint(leadingAnchor(), 16),
        descriptionLabel->trailingAnchor().constraint(trailingAnchor(), -16),
        descriptionLabel->topAnchor().constraint(titleLabel->bottomAnchor(), 8),
        linkButton->leadingAnchor().constraint(leadingAnchor(), 22),
        linkButton->bottomAnchor().constraint(bottomAnchor(), -22),
        linkButton->heightAnchor().constraint(badgeHeight),
        linkButton->topAnchor().constraintGreaterThanOrEqual(descriptionLabel->bottomAnchor(), 16),
    });
}

void WikipediaView::layoutSubviews() {
    const double textWidth = std::max(0.0, bounds().size.width - 32);
    // The wrap widths have to be set before the base class lays out, so that the labels report the
    // height of their wrapped lines. The 32 is the 16-point inset on both sides.
    wrapAtWidth(*titleLabel, textWidth);
    wrapAtWidth(*descriptionLabel, textWidth);
    View::layoutSubviews();
}

// Adds up the vertical constraints from top to bottom. With a 22-point title and an 88-point
// snippet the result is 16 + 22 + 8 + 88 + 16 + 22 + 22 = 194. A width below 32 is harmless, as
// wrappedHeight clamps it.
double WikipediaView::fittingHeight(double width) const {
    const double textWidth = width - 32;
    return 16 + wrappedHeight(*titleLabel, textWidth) + 8 +
           wrappedHeight(*descriptionLabel, textWidth) + 16 + badgeHeight + 22;
}

void WikipediaView::setDescription(const std::optional<std::string>& text) {
    // The snippet marks the matched words up; only its characters are shown.
    const std::string plain = text ? plainTextFromMarkup(*text) : std::string();
    descriptionLabel->setAttributedText(styledText(plain, descriptionStyle()));
}

void WikipediaView::goToArticleAction() {
    if (!item) {
        return;
    }
    if (auto url = item->url()) {
        openInAppBrowser(*url);
    }
}

// Without a block nothing happens. The block receives the card as its argument, so it need not
// capture it.
void WikipediaView::tryAgainAction() {
    // A copy: the retry may give this card a new block while it runs.
    if (auto retry = tryAgainBlock) {
        retry(*this);
    }
}

// Later calls return the same panel, which lets a repeated failure reuse it; hasErrorStateView
// tells whether one exists without making it.
std::shared_ptr<RelatedContentErrorView> WikipediaView::errorStateView() {
    return errorPanelOnFirstUse(*this, errorStateView_, "wiki.load.article.error");
}

void WikipediaView::touchesBegan(const TouchSet& touches, const Event& event) {
    // Pressed colour; both touchesEnded and touchesCancelled put white back.
    setBackgroundColor(colorWithHex("#eaeaea"));
    View::touchesBegan(touches, event);
}

void WikipediaView::touchesEnded(const TouchSet& touches, const Event& event) {
    setBackgroundColor(Color::white());
    View::touchesEnded(touches, event);
}

// A touch taken over by something else, such as a scroll, ends here and not in touchesEnded;
// without this the card would stay grey.
void WikipediaView::touchesCancelled(const TouchSet& touches, const Event& event) {
    setBackgroundColor(Color::white());
    View::touchesCancelled(touches, event);
}

void openInAppBrowser(const sys::URL& url) {
    auto window = Application::shared().keyWindow();
    auto top = window ? window->rootViewController() : nullptr;
    if (!top) {
        return;
    }
    // A controller that is already presenting cannot present another, so the walk goes on to the
    // last one in the chain.
    while (auto presented = top->presentedViewController()) {
        top = presented;
    }
    top->present(make<sys::mail::SafariViewController>(url), true);
}

} // namespace velmora
