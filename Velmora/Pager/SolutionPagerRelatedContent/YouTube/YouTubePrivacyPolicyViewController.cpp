/*
 * Builds a modal card with a notice text, two links and two answers, and reports the answer once
 * the card has gone. viewDidLoad() creates the views, wires each button to a method through a weak
 * reference and pins everything to the fixed cardSize(). Agreeing writes the flag that
 * isAccepted() reads and then closes; cancelling only closes. Both go through close(), which calls
 * `completion` after the dismissal, so whoever presents the controller must set `completion`
 * before the user answers.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubePrivacyPolicyViewController.hpp"

#include "Velmora/Pager/PagerTextStyle.hpp"
#include "Velmora/Shared/GreenGradientButton.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/ProductName.hpp"
#include "Velmora/Shared/StoredFlag.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

bool isTablet() {
    return Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad;
}

bool isFourInchPhone() {
    const Size screen = Screen::main().bounds().size;
    // Either side may be the long one, so 320 × 568 and 568 × 320 both match and rotation does not
    // change the answer.
    return !isTablet() && (screen.height == 568 || screen.width == 568);
}

void openExternally(const sys::URL& url) {
    auto& application = Application::shared();
    // When nothing on the device can open the address, the tap has no effect.
    if (application.canOpenURL(url)) {
        application.open(url);
    }
}

} // namespace

const sys::URL& YouTubePrivacyPolicyViewController::privacyPolicyURL() {
    // The literal is known to parse, so the optional is dereferenced unchecked. It is parsed on
    // the first call only, and later calls return the same object.
    static const sys::URL url = *sys::URL::fromString("https://policies.google.com/privacy?hl=en");
    return url;
}

const sys::URL& YouTubePrivacyPolicyViewController::termsURL() {
    static const sys::URL url = *sys::URL::fromString("https://www.youtube.com/t/terms");
    return url;
}

std::string YouTubePrivacyPolicyViewController::storageKey() {
    return std::string(productName) + ".keys.PrivacyPolicyStorageKey";
}

bool YouTubePrivacyPolicyViewController::isAccepted(const sys::UserDefaults& defaults) {
    // Reads the key that agreeAction() writes; both take it from storageKey(), so they cannot
    // drift apart.
    return storedFlag(defaults, storageKey());
}

Size YouTubePrivacyPolicyViewController::cardSize() {
    if (isFourInchPhone()) {
        return {310, 563};
    }
    return isTablet() ? Size{570, 598} : Size{343, 593};
}

void YouTubePrivacyPolicyViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    const auto& bundle = sys::Bundle::main();
    const bool tablet = isTablet();
    // The inner margin also sets the text width: 343 - 2 × 16 = 311 on most phones, 310 - 32 = 278
    // on a 4-inch phone and 570 - 48 = 522 on a tablet.
    const double side = tablet ? 24 : 16;
    auto root = view();
    // A clear root lets the presenting screen show through the half-transparent dim view when the
    // controller is presented over the current context.
    root->setBackgroundColor(Color::clear());

    auto dim = make<View>();
    dim->setBackgroundColor(Color::black().withAlphaComponent(0.5));
    card = make<View>();
    card->setBackgroundColor(Color::white());
    card->layer()->setCornerRadius(12);
    // The order matters: `dim` goes in first, so the card is drawn above it.
    for (const auto& part : std::vector<std::shared_ptr<View>>{dim, card}) {
        part->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(part);
    }

    auto image = make<ImageView>(
        imageNamed("YouTubePrivacyPolicyPageImage", bundle, Screen::main().scale()));
    image->setContentMode(ContentMode::scaleAspectFit);
    image->setAccessibilityIdentifier(imageIdentifier);
    auto text = make<Label>();
    // The text may take four lines at most; beyond that the label is allowed to reduce its font
    // size, which helps longer translations fit the fixed card.
    text->setNumberOfLines(4);
    text->setAdjustsFontSizeToFitWidth(true);
    // Its lines wrap at the card's inner width, so it takes the height of its wrapped lines.
    text->setPreferredMaxLayoutWidth(cardSize().width - 2 * side);
    text->setAttributedText(styledText(bundle.localizedString("youtube.PrivacyPolicy.page.text"),
                                       textStyle("SFProText-Medium", tablet ? 20.0 : 15.0,
                                                 Color::black().withAlphaComponent(0.7), -0.47, 20,
                                                 TextAlignment::center)));
    const TextAttributesStyle linkStyle =
        textStyle("SFProDisplay-Medium", tablet ? 22.0 : 18.0, colorWithHex("#0091ff"));
    auto policy = make<Button>();
    policy->setAttributedTitle(
        styledText(bundle.localizedString("youtube.PrivacyPolicy.link.title"), linkStyle),
        normalState);
    auto terms = make<Button>();
    terms->setAttributedTitle(
        styledText(bundle.localizedString("youtube.terms.link.title"), linkStyle), normalState);
    for (const auto& link : {policy, terms}) {
        link->setContentHorizontalAlignment(ContentHorizontalAlignment::left);
    }
    auto agree = make<GreenGradientButton>();
    agree->setAccessibilityIdentifier(agreeIdentifier);
    agree->setAttributedTitle(styledText(bundle.localizedString("Agree"),
                                         textStyle("SFProText-Bold", 17, Color::white(), -0.03,
                                                   std::nullopt, TextAlignment::center)),
                              normalState);
    agree->layer()->setCornerRadius(12);
    auto cancel = make<Button>(ButtonType::system);
    cancel->setAccessibilityIdentifier(cancelIdentifier);
    cancel->setBackgroundColor(colorWithHex("#d4d6e0"));
    cancel->layer()->setCornerRadius(12);
    cancel->setAttributedTitle(
        styledText(bundle.localizedString("Cancel"),
                   textStyle("SFProText-Semibold", 17, Color::black().withAlphaComponent(0.7),
                             -0.03, std::nullopt, TextAlignment::center)),
        normalState);
    for (const auto& part :
         std::vector<std::shared_ptr<View>>{image, text, policy, terms, agree, cancel}) {
        // Positions come from the constraints below. Left on, the autoresizing mask would add
        // constraints of its own that conflict with them.
        part->setTranslatesAutoresizingMaskIntoConstraints(false);
        card->addSubview(part);
    }
    // The controller owns its view, the view owns the buttons and the buttons own their actions. A
    // strong reference in an action would close that ring and keep the controller alive.
    std::weak_ptr<YouTubePrivacyPolicyViewController> weakSelf =
        weakAs<YouTubePrivacyPolicyViewController>();
    // Makes a tap handler from a member function. The handler locks the weak reference for the
    // length of the call and does nothing once the controller is gone.
    const auto action = [weakSelf](void (YouTubePrivacyPolicyViewController::*method)()) {
        return [weakSelf, method](Control&) {
            if (auto self = weakSelf.lock()) {
                ((*self).*method)();
            }
        };
    };
    policy->addAction(action(&YouTubePrivacyPolicyViewController::openPolicyAction), touchUpInside);
    terms->addAction(action(&YouTubePrivacyPolicyViewController::openTermsAction), touchUpInside);
    agree->addAction(action(&YouTubePrivacyPolicyViewController::agreeAction), touchUpInside);
    cancel->addAction(action(&YouTubePrivacyPolicyViewController::cancelAction), touchUpInside);

    const Size size = cardSize();
    // Constraints wrapped in this give way to required ones instead of conflicting with them. The
    // card's 16-point side insets are an example: at a root width of 375 they agree with the card
    // width of 343, but at 390 the centred card gets 23.5 on each side and the insets yield.
    auto lowPriority = [](std::shared_ptr<LayoutConstraint> constraint) {
        constraint->setPriority(250);
        return constraint;
    };
    // The layout works from both ends of the card. From the top, the image ends at 39 + 188 = 227
    // and the text starts at 251. From the bottom, cancel takes 16 to 72 and agree 88 to 144, so
    // the links must end at least 160 above the bottom edge. On a 593-point card that leaves 433 -
    // 251 = 182 for the text, both links and their gaps. The gap above the policy link has low
    // priority, so it is the one that can yield when the text grows.
    LayoutConstraint::activate({
        dim->topAnchor().constraint(root->topAnchor()),
        dim->bottomAnchor().constraint(root->bottomAnchor()),
        dim->leftAnchor().constraint(root->leftAnchor()),
        dim->rightAnchor().constraint(root->rightAnchor()),
        card->centerXAnchor().constraint(root->centerXAnchor()),
        card->centerYAnchor().constraint(root->centerYAnchor()),
        lowPriority(card->leftAnchor().constraint(root->leftAnchor(), 16)),
        lowPriority(card->rightAnchor().constraint(root->rightAnchor(), -16)),
        card->widthAnchor().constraint(size.width),
        card->heightAnchor().constraint(size.height),
        image->topAnchor().constraint(card->topAnchor(), 39),
        lowPriority(image->leftAnchor().constraint(card->leftAnchor(), 30)),
        lowPriority(image->rightAnchor().constraint(card->rightAnchor(), -30)),
        image->heightAnchor().constraint(188),
        image->widthAnchor().constraintLessThanOrEqual(284),
        image->centerXAnchor().constraint(card->centerXAnchor()),
        text->topAnchor().constraint(image->bottomAnchor(), 24),
        text->leftAnchor().constraint(card->leftAnchor(), side),
        text->rightAnchor().constraint(card->rightAnchor(), -side),
        lowPriority(policy->topAnchor().constraint(text->bottomAnchor(), tablet ? 40 : 32)),
        policy->leftAnchor().constraint(card->leftAnchor(), side),
        policy->rightAnchor().constraint(card->rightAnchor(), -side),
        terms->topAnchor().constraint(policy->bottomAnchor(), 8),
        terms->leftAnchor().constraint(card->leftAnchor(), side),
        terms->rightAnchor().constraint(card->rightAnchor(), -side),
        agree->topAnchor().constraintGreaterThanOrEqual(terms->bottomAnchor(), 16),
        agree->bottomAnchor().constraint(cancel->topAnchor(), -16),
        agree->leftAnchor().constraint(card->leftAnchor(), side),
        agree->rightAnchor().constraint(card->rightAnchor(), -side),
        agree->heightAnchor().constraint(56),
        cancel->bottomAnchor().constraint(card->bottomAnchor(), -16),
        cancel->leftAnchor().constraint(card->leftAnchor(), side),
        cancel->rightAnchor().constraint(card->rightAnchor(), -side),
        cancel->heightAnchor().constraint(56),
    });
}

void YouTubePrivacyPolicyViewController::openPolicyAction() {
    openExternally(privacyPolicyURL());
}

void YouTubePrivacyPolicyViewController::openTermsAction() {
    openExternally(termsURL());
}

void YouTubePrivacyPolicyViewController::agreeAction() {
    // The flag is stored before closing because the completion may check it: a video card's play()
    // loads its player only if isAccepted() already reads true.
    defaults_.set(true, storageKey());
    defaults_.synchronize();
    close(true);
}

void YouTubePrivacyPolicyViewController::cancelAction() {
    close(false);
}

void YouTubePrivacyPolicyViewController::close(bool agreed) {
    // The dismissal callback takes copies of the completion and the answer, so it needs nothing
    // from the controller by the time it runs.
    auto done = completion;
    dismiss(true, [done, agreed] {
        // Setting a completion is optional; an empty one is skipped, since calling it would throw.
        if (done) {
            done(agreed);
        }
    });
}

} // namespace velmora
