/*
 * Takes a browser and a mail composer through one presentation each and checks that both leave the
 * screen and report to their delegates. The two end differently: the browser dismisses itself and
 * then calls its delegate, while the composer is dismissed by the delegate that hears its result.
 */
#include "system/mail/MailComposeViewController.hpp"
#include "system/mail/SafariViewController.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"

#include <gtest/gtest.h>

namespace sys::mail {
namespace {

TEST(RecordedScreensTests, PresentedBrowserAndComposerAreRecordedAndEndAsTheUserWould) {
    sys::TestMainLoop loop;
    auto root = sys::ui::make<sys::ui::ViewController>();
    auto window = sys::ui::make<sys::ui::Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();

    auto browser =
        sys::ui::make<SafariViewController>(*sys::URL::fromString("http://127.0.0.1:9/terms"));
    struct Finished : SafariViewControllerDelegate {
        int calls = 0;
        void didFinish(SafariViewController&) override { ++calls; }
    } finished;
    browser->setSafariDelegate(&finished);
    root->present(browser, true);
    EXPECT_EQ(root->presentedViewController(), browser);
    browser->done();
    // The delegate is called from the dismissal's completion, so the loop runs before the count is
    // checked.
    loop.runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(finished.calls, 1);

    // The composer below is still presented and finished although the device cannot send mail.
    EXPECT_FALSE(MailComposeViewController::canSendMail());
    auto composer = sys::ui::make<MailComposeViewController>();
    composer->setToRecipients({"help@example.com"});
    composer->setMessageBody("<p>Hi</p>", true);
    struct Result : MailComposeDelegate {
        std::optional<MailComposeResult> result;
        void didFinish(MailComposeViewController& c, MailComposeResult r,
                       const std::optional<std::string>&) override {
            result = r;
            c.dismiss(true);
        }
    } result;
    composer->setMailComposeDelegate(&result);
    root->present(composer, true);
    // The checks follow with no loop run between, so both the result and the dismissal have to
    // happen within this call.
    composer->finish(MailComposeResult::sent);
    EXPECT_EQ(result.result, MailComposeResult::sent);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    sys::ui::Application::shared().removeAllWindows();
}

} // namespace
} // namespace sys::mail
