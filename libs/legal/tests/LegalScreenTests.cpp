/*
 * Drives the legal acceptance screen through taps, elapsed main-loop time and alert choices, and
 * checks what it shows, logs and sends. The fixture presents a real screen over a test window and
 * gives it closures that count skips and dismissals and park each send on a promise, so the test
 * decides when and how a request ends. A fixture test calls show() first, since that sets the
 * screen and view pointers, then calls pump() after input so that posted work and fades have run
 * before the checks. The tests without the fixture cover the date pattern, the body text and the
 * document links.
 */
#include "libs/legal/Implementation/LegalAcceptanceVC.hpp"
#include "libs/legal/Implementation/LegalFlow.hpp"
#include "libs/legal/Interface/Localizable.hpp"
#include "libs/testing/Recorders.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Promise.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace torvlegal {
namespace {

using namespace LegalAcceptanceClient;
using namespace std::chrono_literals;
using sys::ui::testing::pump;
using sys::ui::testing::tap;

const sys::URL tosURL = *sys::URL::fromString("https://legal.example/tos");
const sys::URL ppURL = *sys::URL::fromString("https://legal.example/pp");

// Both document URLs are left at DefaultURL, so the links come from the acceptance metadata; that
// is why a test can expect tosURL behind the terms text. The subtitle is the one part a test
// varies.
LegalAcceptanceConfiguration configuration(std::optional<std::string> subtitle = std::nullopt) {
    const sys::ui::Color ink = sys::ui::Color::sRGB(0.1, 0.1, 0.2, 1);
    return LegalAcceptanceConfiguration(
        {sys::ui::Color::white(), sys::ui::Color::sRGB(0.2, 0.4, 0.9, 1), sys::ui::Color::white(),
         ink, ink, ink, ink, sys::ui::Color::sRGB(0.2, 0.4, 0.9, 1), std::nullopt, std::nullopt},
        LegalAcceptanceConfiguration::Fonts(), {}, LegalAcceptanceConfiguration::DefaultURL{},
        LegalAcceptanceConfiguration::DefaultURL{},
        LegalAcceptanceConfiguration::SupportedFlowKind::handleAllScreens, std::nullopt,
        std::move(subtitle), std::nullopt);
}

// The metadata is the same for every kind and carries no update message, so the body text is built
// from the kind and the date unless a test sets a message.
LegalAcceptance acceptanceOf(Kind kind) {
    return {std::move(kind),
            Metadata{ppURL, "2", tosURL, sys::Date::fromUnix(1714557600), std::nullopt}};
}

// The legal screen presented over a key window of the given size, with a send whose end the
// test decides (each send waits on its own promise).
class LegalScreenTest : public ::testing::Test {
protected:
    // The application object is shared by the whole process, so a window left on it would still be
    // there for the next test.
    void TearDown() override { sys::ui::Application::shared().removeAllWindows(); }

    // May be called again within a test: it replaces the window, screen and view, while sends,
    // skips, dismissals and the recorders carry on from the earlier call.
    void show(Kind kind, sys::ui::Size size = {390, 844},
              LegalAcceptanceConfiguration config = configuration()) {
        window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, size});
        window->setRootViewController(sys::ui::make<sys::ui::ViewController>());
        window->makeKeyAndVisible();
        pump();
        screen = sys::ui::make<LegalAcceptanceVC>(
            acceptanceOf(std::move(kind)),
            [this](Kind) {
                // Each attempt adds one promise, so sends.size() counts the requests and sends[i]
                // settles attempt i.
                sends.emplace_back();
                return waitFor(sends.back());
            },
            [this] { ++skips; }, std::move(config), vesko.client(), lurkwell.client(),
            [this] { ++dismissals; });
        presentLegalFlowScreen(screen, {LegalAcceptanceNavigation::Modal{
                                           window->rootViewController(),
                                           sys::ui::ModalTransitionStyle::coverVertical}});
        pump();
        // The view belongs to this screen, so pointers into it taken before another show() refer
        // to the earlier screen.
        view = screen->legalView();
    }

    // Takes the promise by value so that the coroutine owns a copy: a reference into sends would
    // dangle once a retry makes the vector grow. The copy shares its outcome with the element the
    // test settles.
    static sys::Task<> waitFor(sys::Promise<void> promise) { co_await promise; }

    double alpha(const sys::ui::View& subview) const { return subview.alpha(); }

    // Declared first and so destroyed last: the window, screen and promises below go while the
    // loop still exists.
    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> window;
    std::shared_ptr<LegalAcceptanceVC> screen;
    std::shared_ptr<LegalAcceptanceView> view;
    std::vector<sys::Promise<void>> sends;
    int skips = 0;
    int dismissals = 0;
    testsupport::RecordingVesko vesko;
    testsupport::RecordingLurkwell lurkwell;
};

// The label is checked on both sides of the two seconds: hidden after 1900 ms, shown after 200 ms
// more, about 2100 ms into the request.
TEST_F(LegalScreenTest, LoadingTextShowsOnlyOnceARequestHasRunTwoSeconds) {
    show(FirstAcceptance{"2", "3"});
    EXPECT_EQ(vesko.actionNames(), std::vector<std::string>{"legal_screen_displayed"});
    ASSERT_TRUE(tap(*view->acceptButton));
    // Calls the handler directly, so the guard against a second request is tested and not just the
    // button's fading. One send must result.
    view->handleAcceptTap(); // a second tap before the button has faded
    pump();
    EXPECT_FALSE(tap(*view->acceptButton)); // faded: no longer tappable
    EXPECT_EQ(sends.size(), 1u);
    EXPECT_EQ(alpha(*view->acceptButton), 0);
    EXPECT_EQ(alpha(*view->loadingSpinner), 1);
    pump(1900ms);
    EXPECT_EQ(alpha(*view->loadingLabel), 0);
    pump(200ms);
    EXPECT_EQ(alpha(*view->loadingLabel), 1);
    // Success ends the whole flow: the modal is gone, the dismissal closure has run once, and the
    // accepted event follows the displayed one.
    sends[0].resolve();
    pump();
    EXPECT_EQ(screen->requestStatus(), LegalRequestStatus{LegalRequestStatus::Success{}});
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(vesko.actionNames(),
              (std::vector<std::string>{"legal_screen_displayed", "legal_screen_accepted"}));
}

// The first attempt starts at 0 and fails at about 1000 ms, and the retry starts then. At about
// 2100 ms the first timer has fallen due, but the retry is just 1100 ms old, so the label must
// stay hidden; 1500 ms later the retry is about 2600 ms old and the label shows.
TEST_F(LegalScreenTest, FailureOffersRetryAndAnOlderTimerChangesNothing) {
    show(PrivacyPolicyUpdate{"2", "3"});
    ASSERT_TRUE(tap(*view->acceptButton));
    pump(1000ms);
    sends[0].reject(std::make_exception_ptr(std::runtime_error("offline")));
    pump();
    EXPECT_EQ(screen->requestStatus(), LegalRequestStatus{LegalRequestStatus::Failure{}});
    const auto alert = sys::ui::testing::presentedAlert(*window);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), Localizable::LegalScreen::Alert::title());
    EXPECT_EQ(alert->message(), Localizable::LegalScreen::Alert::message());
    // The text of the thrown error is what the failure event carries as its error code.
    EXPECT_EQ(vesko.all().back().info.at("error_code"), tamblin::JSONValue::string("offline"));
    ASSERT_TRUE(
        sys::ui::testing::chooseAlertAction(*window, Localizable::LegalScreen::Alert::retry()));
    // Gives the alert time to go and the retry time to send. The size is asserted, not just
    // expected, because sends[1] is used below.
    pump(500ms);
    ASSERT_EQ(sends.size(), 2u);
    pump(600ms); // the first attempt's timer falls due now
    EXPECT_EQ(alpha(*view->loadingLabel), 0);
    pump(1500ms);
    EXPECT_EQ(alpha(*view->loadingLabel), 1);
    // Cancelling after a failure brings the button and text back and leaves the screen up, so the
    // user can still accept.
    sends[1].reject(std::make_exception_ptr(std::runtime_error("offline")));
    pump();
    ASSERT_TRUE(
        sys::ui::testing::chooseAlertAction(*window, Localizable::LegalScreen::Alert::cancel()));
    pump();
    EXPECT_EQ(alpha(*view->acceptButton), 1);
    EXPECT_EQ(alpha(*view->agreementLabel), 1);
    EXPECT_EQ(dismissals, 0);
}

// A notice update cannot be skipped, so with both documents due the close button is hidden. The
// handler is also called directly, to show that it does nothing even without the button.
TEST_F(LegalScreenTest, CloseSkipsOnlyATermsOnlyUpdate) {
    show(PrivacyPolicyAndTermsOfServicesUpdate{"1", "2", "1", "2"});
    EXPECT_EQ(alpha(*view->closeButton), 0);
    view->handleCloseTap();
    pump();
    EXPECT_EQ(skips, 0);
    EXPECT_EQ(dismissals, 0);

    show(TermsOfServiceUpdate{"1", "2"});
    EXPECT_EQ(alpha(*view->closeButton), 1);
    ASSERT_TRUE(tap(*view->closeButton));
    pump();
    // The counters were still 0 after the first screen, so both ones come from this close.
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(vesko.actionNames().back(), "legal_screen_dismissed");
}

// A height equal to largeScreenHeight counts as large: 16 point text and a gap of 60 above the
// button, against 13 and 20 below that height. The button height stays 56, and an update shows no
// title.
TEST_F(LegalScreenTest, UpdateLayoutFollowsTheScreenHeight) {
    for (const double height : {749.0, 750.0}) {
        show(TermsOfServiceUpdate{"1", "2"}, {390, height});
        const bool large = height >= largeScreenHeight;
        const auto& body = view->agreementLabel->attributedText();
        EXPECT_EQ(body.attributesAt(0)->font->pointSize(), large ? 16 : 13);
        // Frames are sums of floating-point values, so gaps are compared with a tiny tolerance.
        EXPECT_NEAR(view->acceptButton->frame().minY() - view->agreementLabel->frame().maxY(),
                    large ? 60 : 20, 1e-9);
        EXPECT_EQ(view->acceptButton->frame().size.height, 56);
        EXPECT_EQ(alpha(*view->title), 0);
    }
}

// From top to bottom: title, 12, subtitle, 32, button, 32, text. The text is 342 wide, which is
// the 390 of the window less 48 of side margin in total.
TEST_F(LegalScreenTest, FirstAcceptanceStacksTitleSubtitleButtonAndText) {
    show(FirstAcceptance{"2", "3"}, {390, 844}, configuration("Read this first"));
    EXPECT_NEAR(view->subtitle->frame().minY() - view->title->frame().maxY(), 12, 1e-9);
    EXPECT_NEAR(view->acceptButton->frame().minY() - view->subtitle->frame().maxY(), 32, 1e-9);
    EXPECT_NEAR(view->agreementLabel->frame().minY() - view->acceptButton->frame().maxY(), 32,
                1e-9);
    EXPECT_EQ(view->agreementLabel->frame().size.width, 342);

    // Without a subtitle the button moves up to 32 below the title, so the hidden label leaves no
    // gap.
    show(FirstAcceptance{"2", "3"});
    EXPECT_EQ(alpha(*view->subtitle), 0);
    EXPECT_NEAR(view->acceptButton->frame().minY() - view->title->frame().maxY(), 32, 1e-9);
    const auto& body = view->agreementLabel->attributedText();
    // Attributes are read at the first character of the link words, where the link and underline
    // must already apply.
    const std::size_t link = body.string().find("Terms of Service");
    EXPECT_EQ(body.attributesAt(link)->link, tosURL.absoluteString());
    EXPECT_TRUE(body.attributesAt(link)->underline);
}

// The United States puts the month first, Canada and China the year, Germany and a locale without
// a region the day. At 10:00 UTC the calendar day is the same from UTC-10 to UTC+13. No date gives
// an empty string.
TEST(LegalScreenTexts, EffectiveDatePatternFollowsTheRegion) {
    const std::optional<sys::Date> date = sys::Date::fromUnix(1714557600); // 2024-05-01 10:00 UTC
    EXPECT_EQ(formattedEffectiveDate(date, {"en_US"}), "05-01-2024");
    EXPECT_EQ(formattedEffectiveDate(date, {"en_CA"}), "2024-05-01");
    EXPECT_EQ(formattedEffectiveDate(date, {"zh_CN"}), "2024-05-01");
    EXPECT_EQ(formattedEffectiveDate(date, {"de_DE"}), "01-05-2024");
    EXPECT_EQ(formattedEffectiveDate(date, {"fr"}), "01-05-2024");
    EXPECT_EQ(formattedEffectiveDate(std::nullopt, {"en_US"}), "");

    // A message from the backend replaces the built text entirely; without one, the text contains
    // the date in the region's pattern.
    LegalAcceptance withMessage = acceptanceOf(TermsOfServiceUpdate{"1", "2"});
    withMessage.acceptanceMetadata.legalUpdateMessage = "Our own words.";
    EXPECT_EQ(acceptanceText(withMessage), "Our own words.");
    EXPECT_NE(
        acceptanceText(acceptanceOf(TermsOfServiceUpdate{"1", "2"}), {"en_US"}).find("05-01-2024"),
        std::string::npos);
}

// A backend link is used when its scheme is https; javascript and plain http give no link. A
// custom URL set by the app wins over the backend's and keeps its own scheme, here myapp.
TEST(LegalScreenTexts, BackendLinksMustBeHttpsWhileTheAppsOwnAreKept) {
    const sys::URL script = *sys::URL::fromString("javascript:alert(1)");
    const sys::URL custom = *sys::URL::fromString("myapp://privacy");
    using Configuration = LegalAcceptanceConfiguration;
    EXPECT_EQ(documentLink(Configuration::DefaultURL{}, tosURL), tosURL);
    EXPECT_EQ(documentLink(Configuration::DefaultURL{}, script), std::nullopt);
    EXPECT_EQ(
        documentLink(Configuration::DefaultURL{}, *sys::URL::fromString("http://legal.example")),
        std::nullopt);
    EXPECT_EQ(documentLink(Configuration::CustomURL{custom}, script), custom);
}

TEST(LegalScreenTexts, BodyThatIsNotMarkupShowsAsPlainText) {
    sys::TestMainLoop loop;
    LegalAcceptance broken = acceptanceOf(TermsOfServiceUpdate{"1", "2"});
    // The tos tag is never closed and a bare less-than sign follows, so this cannot be read as
    // markup. The raw string must then appear unchanged instead of an empty or cut text.
    broken.acceptanceMetadata.legalUpdateMessage = "Terms <tos>changed on 1 < 2";
    const auto screen = sys::ui::make<LegalAcceptanceVC>(
        broken, [](Kind) -> sys::Task<> { co_return; }, [] {}, configuration(),
        vesko::VeskoWitness::noop(), lurkwell::Lurkwell::noop(), [] {});
    // The screen is in no window here, so its size and layout pass are given by hand.
    screen->view()->setFrame(sys::ui::Rect{{0, 0}, {390, 844}});
    screen->view()->layoutSubviews();
    EXPECT_EQ(screen->legalView()->agreementLabel->text(), "Terms <tos>changed on 1 < 2");
}

} // namespace
} // namespace torvlegal
