/*
 * Drives a scroll view, an alert, a share sheet, text links and small controls, then checks what
 * their handlers and delegates saw. The fixture shows a root controller in a 300 by 600 window.
 * Dismissals and deceleration finish on the test loop, so a test has to run it before checking
 * their outcome. The application, the device and the notification centre are shared by the whole
 * process, so what a test leaves there can reach the next one.
 */
#include "system/foundation/NotificationCenter.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/ActivityViewController.hpp"
#include "system/ui/AlertController.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/PageControl.hpp"
#include "system/ui/PopoverPresentationController.hpp"
#include "system/ui/ScrollView.hpp"
#include "system/ui/TextView.hpp"
#include "system/ui/Window.hpp"

#include <chrono>
#include <gtest/gtest.h>

namespace sys::ui {
namespace {

class ContentViewsTests : public ::testing::Test {
protected:
    void SetUp() override {
        window = make<Window>(Rect{{0, 0}, {300, 600}});
        // With no safe area, no inset can shift content away from the window coordinates the tests
        // touch.
        window->setWindowSafeAreaInsets(EdgeInsets{});
        root = make<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // The shared application outlives the fixture and would otherwise carry its windows into the
    // next test.
    void TearDown() override { Application::shared().removeAllWindows(); }
    sys::TestMainLoop loop;
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
};

TEST_F(ContentViewsTests, PagingScrollViewSnapsToTheNextPage) {
    auto pages = make<ScrollView>(Rect{{0, 0}, {300, 200}});
    pages->setPagingEnabled(true);
    pages->setContentSize(Size{900, 200});
    struct Delegate : ScrollViewDelegate {
        std::vector<std::string> log;
        void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("begin"); }
        void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
            log.push_back(decelerate ? "end decelerating" : "end");
        }
        void scrollViewDidEndDecelerating(ScrollView& view) override {
            // Reads the offset while the callback runs, which shows that the page has been reached
            // by then.
            log.push_back("stopped at " + std::to_string(static_cast<int>(view.contentOffset().x)));
        }
    } delegate;
    pages->setDelegate(&delegate);
    root->view()->addSubview(pages);

    auto touch = window->touchDown({250, 100});
    window->touchMove(touch, {200, 100});
    // Time has to pass between the moves for the drag to have a speed: 60 points in 16 ms.
    loop.advance(std::chrono::milliseconds(16));
    window->touchMove(touch, {140, 100}); // 110 points left, not half a page, but quickly
    // The content follows the finger from where it landed: 250 - 140 = 110. By distance alone that
    // is nearer to page 0 than to the page at 300.
    EXPECT_EQ(pages->contentOffset().x, 110);
    window->touchUp(touch);
    loop.runUntilIdle();
    EXPECT_EQ(pages->contentOffset().x, 300) << "moving left flicks to the next page";
    EXPECT_EQ(delegate.log,
              (std::vector<std::string>{"begin", "end decelerating", "stopped at 300"}));
}

TEST_F(ContentViewsTests, AlertDismissesThenRunsTheChosenHandler) {
    auto alert =
        make<AlertController>(std::string("Delete?"), std::nullopt, AlertControllerStyle::alert);
    std::vector<std::string> log;
    alert->addAction(make<AlertAction>("Cancel", AlertActionStyle::cancel));
    alert->addAction(make<AlertAction>("Delete", AlertActionStyle::destructive, [&](AlertAction&) {
        // Looks at the root at the moment the handler runs, so the log tells whether the alert was
        // already gone.
        log.push_back(root->presentedViewController() ? "still shown" : "dismissed");
    }));
    alert->addTextField([](TextField& field) { field.setPlaceholder("Name"); });
    root->present(alert, true);
    alert->chooseAction("Delete");
    // Choosing an action does not run its handler yet; that waits for the loop.
    EXPECT_TRUE(log.empty());
    loop.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"dismissed"}));
    EXPECT_EQ(alert->textFields()[0]->placeholder(), "Name");

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The alert already has a cancel action, so a second one ends the process. This happens in a
    // child process, and the alert here keeps its two actions.
    EXPECT_DEATH(alert->addAction(make<AlertAction>("Again", AlertActionStyle::cancel)),
                 "can only have one action with a style of UIAlertActionStyleCancel");
    auto sheet =
        make<AlertController>(std::nullopt, std::nullopt, AlertControllerStyle::actionSheet);
    EXPECT_DEATH(sheet->addTextField(), "Text fields can only be added");
}

TEST_F(ContentViewsTests, ShareSheetReportsTheActivityAfterDismissing) {
    auto sheet = make<ActivityViewController>(std::vector<std::any>{std::string("solution")});
    sheet->setExcludedActivityTypes({"com.apple.UIKit.activity.Print"});
    // Both variables start out unlike the expected result, so the final checks pass only if the
    // handler ran.
    std::optional<std::string> chosen;
    bool completed = false;
    sheet->setCompletionWithItemsHandler([&](std::optional<std::string> type, bool done,
                                             const std::vector<std::any>&,
                                             std::optional<std::string>) {
        chosen = type;
        completed = done;
    });
    // The style comes first because the next line needs a popover controller to exist.
    sheet->setModalPresentationStyle(ModalPresentationStyle::popover);
    sheet->popoverPresentationController()->setSourceView(root->view());
    root->present(sheet, true);
    sheet->complete("com.apple.UIKit.activity.Mail", true);
    loop.runUntilIdle();
    EXPECT_EQ(chosen, "com.apple.UIKit.activity.Mail");
    EXPECT_TRUE(completed);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ContentViewsTests, TextViewLinksOpenThroughTheApplicationUnlessKept) {
    auto& application = Application::shared();
    // The list of calls belongs to the shared application, and the count below needs it to start
    // empty.
    application.clearURLCalls();
    application.setSchemeHandler("https", [](const sys::URL&) { return true; });
    auto text = make<TextView>();
    TextAttributes link;
    link.link = "https://example.com/privacy";
    AttributedString content("Read the ");
    content.append(AttributedString("policy", link));
    text->setAttributedText(content);
    // The plain text takes positions 0 to 8 and the link 9 to 14, so 2 misses the link and 10 hits
    // it.
    EXPECT_FALSE(text->tapLink(2));
    EXPECT_TRUE(text->tapLink(10));
    ASSERT_EQ(application.urlCalls().size(), 1u);
    EXPECT_EQ(application.urlCalls()[0].url, "https://example.com/privacy");

    struct Keep : TextViewDelegate {
        bool shouldInteractWith(TextView&, const sys::URL&) override { return false; }
    } keep;
    text->setTextViewDelegate(&keep);
    // The delegate's refusal stops the tap before it reaches the application, so the list still
    // has one call.
    EXPECT_FALSE(text->tapLink(10));
    EXPECT_EQ(application.urlCalls().size(), 1u);
    application.removeSchemeHandler("https");
}

TEST_F(ContentViewsTests, SmallControlsAndDeviceState) {
    auto dots = make<PageControl>(Rect{{0, 0}, {100, 26}});
    dots->setNumberOfPages(3);
    int changes = 0;
    dots->addAction([&](Control&) { ++changes; }, valueChanged);
    root->view()->addSubview(dots);
    // A tap on the right side goes one page on, a tap on the left one page back. The third tap
    // finds page 0 already showing and sends no event, so three taps make two changes.
    window->tap({80, 10});
    EXPECT_EQ(dots->currentPage(), 1);
    window->tap({10, 10});
    window->tap({10, 10});
    EXPECT_EQ(dots->currentPage(), 0);
    EXPECT_EQ(changes, 2) << "no change at the first page";
    dots->setHidesForSinglePage(true);
    dots->setNumberOfPages(1);
    EXPECT_TRUE(dots->isHidden());

    auto spinner = make<ActivityIndicatorView>(ActivityIndicatorStyle::large);
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(spinner->frame().size, (Size{37, 37}));

    int rotations = 0;
    auto token = sys::NotificationCenter::defaultCenter().addObserver(
        deviceOrientationDidChangeNotification, nullptr,
        [&](const sys::Notification&) { ++rotations; });
    // The second call repeats the current orientation and posts nothing, so three calls give two
    // notifications. The count relies on the device not starting in landscapeLeft.
    Device::current().setOrientation(DeviceOrientation::landscapeLeft);
    Device::current().setOrientation(DeviceOrientation::landscapeLeft);
    Device::current().setOrientation(DeviceOrientation::portrait);
    EXPECT_EQ(rotations, 2);
}

} // namespace
} // namespace sys::ui
