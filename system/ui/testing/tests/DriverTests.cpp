/*
 * Exercises the test drivers themselves: taps, typing, alert answers, gestures, screenshots and
 * waiting. Most tests put views into the fixture's window of 200 by 300 points, act on them
 * through a driver and check what the views or their handlers report. The fixture shows the window
 * and pumps once before a test body starts, and takes the windows away again afterwards.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/CollectionView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/LongPressGestureRecognizer.hpp"
#include "system/ui/PanGestureRecognizer.hpp"
#include "system/ui/PinchGestureRecognizer.hpp"
#include "system/ui/RefreshControl.hpp"
#include "system/ui/RotationGestureRecognizer.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/Screenshot.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/Typing.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace sys::ui::testing {
namespace {

class DriverTests : public ::testing::Test {
protected:
    void SetUp() override {
        window = make<Window>(Rect{{0, 0}, {200, 300}});
        // Without insets, frames given in the root view are not shifted by a safe area.
        window->setWindowSafeAreaInsets(EdgeInsets{});
        root = make<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        pump();
    }
    // The application object is shared between tests, so a window left in it would still be there
    // for the next one.
    void TearDown() override { Application::shared().removeAllWindows(); }

    // Declared first and therefore destroyed last, after the window and controller pointers below
    // have been released.
    sys::TestMainLoop loop;
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
};

TEST_F(DriverTests, TapsALinkByItsText) {
    auto text = make<TextView>();
    AttributedString shown("Read the notice.");
    TextAttributes linked;
    linked.link = "https://example.com/notice";
    // "Read the " is 9 characters long and "notice" is 6, so the link covers that word and leaves
    // the full stop out.
    shown.setAttributes(9, 6, linked);
    text->setAttributedText(shown);
    // The list of calls belongs to the shared application and may hold entries from earlier tests;
    // the count below needs it empty.
    Application::shared().clearURLCalls();
    // "Read" is in the text but carries no link, and "missing" is not in the text. Both must fail
    // without opening anything, which the count of one call further down confirms.
    EXPECT_FALSE(tapLink(*text, "Read"));
    EXPECT_FALSE(tapLink(*text, "missing"));
    ASSERT_TRUE(tapLink(*text, "notice"));
    ASSERT_EQ(Application::shared().urlCalls().size(), 1u);
    EXPECT_EQ(Application::shared().urlCalls()[0].url, "https://example.com/notice");
}

TEST_F(DriverTests, FillsInAFormTapsSaveAndAnswersTheAlert) {
    auto title = make<Label>();
    title->setFrame(Rect{{10, 10}, {180, 30}});
    title->setText(std::string("Your name"));
    auto name = make<TextField>(Rect{{10, 50}, {180, 30}});
    name->setAccessibilityIdentifier("name");
    name->setPlaceholder(std::string("Name"));
    auto save = make<Button>(Rect{{10, 100}, {180, 40}});
    save->setTitle(std::string("Save"), normalState);
    std::vector<std::string> saved;
    save->addAction(
        [&](Control&) {
            // The title is put together at the moment of the tap, so it holds the name typed by
            // then.
            auto alert = make<AlertController>(std::string("Save " + name->text() + "?"),
                                               std::nullopt, AlertControllerStyle::alert);
            alert->addAction(make<AlertAction>("Cancel", AlertActionStyle::cancel));
            alert->addAction(
                make<AlertAction>("Save", AlertActionStyle::defaultStyle,
                                  [&](AlertAction&) { saved.push_back(name->text()); }));
            root->present(alert, true);
        },
        touchUpInside);
    // The explicit list type turns three pointers of different classes into pointers to their
    // common base, which a deduced list could not do.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{title, name, save}) {
        root->view()->addSubview(view);
    }

    // The label "Your name" comes first in the tree but is passed over, since the whole text has
    // to match, including case.
    EXPECT_EQ(findViewWithText(window, "Name"), name) << "found by its placeholder";
    // The ë takes more than one byte in UTF-8, so this also checks that typing does not cut a
    // character apart.
    ASSERT_TRUE(typeText(*find<TextField>(window, "name"), "Zoë"));
    EXPECT_EQ(name->text(), "Zoë");
    // The button holds a label with the same text; a parent is tested before its subviews, so the
    // button is what gets tapped.
    ASSERT_TRUE(tap(*findViewWithText(window, "Save")));
    const auto alert = presentedAlert(*window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Save Zoë?");
    // No action has this title, so the call fails and the alert has to stay up for the next line.
    EXPECT_FALSE(chooseAlertAction(*window, "Maybe"));
    EXPECT_TRUE(chooseAlertAction(*window, "Save"));
    EXPECT_EQ(saved, (std::vector<std::string>{"Zoë"}));
    EXPECT_EQ(presentedAlert(*window), nullptr);

    // A covered or hidden view is not tapped.
    auto cover = make<View>(Rect{{0, 90}, {200, 60}});
    // Added last, so it lies over the button: it spans 90 to 150 vertically and the button 100 to
    // 140.
    root->view()->addSubview(cover);
    EXPECT_FALSE(tap(*save));
    // With the cover out of the way, the button's own hidden state is what keeps it from being
    // found.
    cover->setHidden(true);
    save->setHidden(true);
    EXPECT_EQ(findViewWithText(window, "Save"), nullptr);

    // Printed from the root view, not the window, so the form's views are at level one and
    // indented by two spaces.
    const std::string tree = viewTree(*root->view());
    // The line breaks at both ends pin the whole line: no identifier is printed for the label, and
    // nothing follows the frame.
    EXPECT_NE(tree.find("\n  Label text=\"Your name\" frame=(10 10; 180 30)\n"), std::string::npos)
        << tree;
    EXPECT_NE(tree.find("  TextField id=\"name\" text=\"Zoë\""), std::string::npos) << tree;
    // The label inside the hidden button is still printed, at level two, although the search above
    // did not find it.
    EXPECT_NE(tree.find("    Label text=\"Save\""), std::string::npos) << tree;
}

TEST_F(DriverTests, GestureSequencesReachTheRecognisers) {
    auto surface = make<View>(Rect{{0, 0}, {200, 200}});
    root->view()->addSubview(surface);
    std::vector<std::string> log;
    auto press = make<LongPressGestureRecognizer>();
    press->addAction([&](GestureRecognizer& g) {
        // A long press is noted when it begins; the other gestures are noted when they end, so
        // that their final values are logged.
        if (g.state() == GestureRecognizerState::began) {
            log.push_back("long press");
        }
    });
    auto panning = make<PanGestureRecognizer>();
    panning->addAction([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizerState::ended) {
            // The recogniser is captured by reference, so its action does not keep the recogniser
            // itself alive.
            const Point moved = panning->translation(surface.get());
            log.push_back("pan " + std::to_string(static_cast<int>(moved.x)) + "," +
                          std::to_string(static_cast<int>(moved.y)));
        }
    });
    auto pinching = make<PinchGestureRecognizer>();
    pinching->addAction([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizerState::ended) {
            // Scaled and rounded to a whole number to keep floating point noise out of the log: a
            // scale of 2 becomes 20, and below a rotation of 0.5 becomes 50.
            log.push_back("pinch " + std::to_string(std::lround(pinching->scale() * 10)));
        }
    });
    auto turning = make<RotationGestureRecognizer>();
    turning->addAction([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizerState::ended) {
            log.push_back("rotate " + std::to_string(std::lround(turning->rotation() * 100)));
        }
    });
    // Press and pan are attached together, so the log also shows that holding still does not end
    // as a pan and that moving does not begin a long press.
    surface->addGestureRecognizer(press);
    surface->addGestureRecognizer(panning);
    EXPECT_TRUE(longPress(*surface));
    EXPECT_TRUE(pan(*surface, Point{40, -20}));
    // The one-finger recognisers come off before the pinch, so they cannot add entries to the log
    // or compete for its touches.
    surface->removeGestureRecognizer(press.get());
    surface->removeGestureRecognizer(panning.get());
    surface->addGestureRecognizer(pinching);
    EXPECT_TRUE(pinch(*surface, 2));
    surface->removeGestureRecognizer(pinching.get());
    surface->addGestureRecognizer(turning);
    EXPECT_TRUE(rotate(*surface, 0.5));
    EXPECT_EQ(log, (std::vector<std::string>{"long press", "pan 40,-20", "pinch 20", "rotate 50"}));
}

TEST_F(DriverTests, APullDownFarEnoughStartsTheRefreshControlOnceAndTheBackgroundStaysPut) {
    struct Empty : CollectionViewDataSource {
        // With no items there is no cell to supply, and the list has nothing to scroll but the
        // pull itself.
        long numberOfItems(CollectionView&, long) override { return 0; }
        std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&,
                                                        const IndexPath&) override {
            return nullptr;
        }
    } empty;
    auto list = make<CollectionView>(Rect{{0, 0}, {200, 300}}, make<CollectionViewFlowLayout>());
    list->setDataSource(&empty);
    auto background = make<View>();
    list->setBackgroundView(background);
    root->view()->addSubview(list);
    auto control = make<RefreshControl>();
    int pulls = 0;
    control->addAction([&](Control&) { ++pulls; }, valueChanged);
    list->setRefreshControl(control);
    pump();

    EXPECT_TRUE(pan(*list, Point{0, 40}));
    EXPECT_EQ(pulls, 0) << "not far enough";
    // Two equal pulls in a row: the first starts the refresh, and the second arrives while it is
    // still running.
    EXPECT_TRUE(pan(*list, Point{0, 120}));
    EXPECT_TRUE(pan(*list, Point{0, 120}));
    EXPECT_EQ(pulls, 1) << "a second pull while refreshing sends nothing";
    EXPECT_TRUE(control->isRefreshing());
    // Ending the refresh is what lets the next pull count again.
    control->endRefreshing();
    EXPECT_TRUE(pan(*list, Point{0, 120}));
    EXPECT_EQ(pulls, 2);
    pump();
    EXPECT_EQ(list->contentOffset(), (Point{0, 0})) << "the content springs back";
    // Moving the content must not have dragged the background along: it still fills the list's
    // bounds.
    EXPECT_EQ(background->frame(), list->bounds());
}

TEST_F(DriverTests, SavesAScreenshotAsPng) {
    // Full blue gives the pixel check below a channel value of exactly 255.
    root->view()->setBackgroundColor(Color::sRGB(0, 0.5, 1, 1));
    sys::testing::TemporaryFolder folder;
    const auto path = folder.path() / "screen.png";
    saveScreenshot(*window, path, 2);
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const Image shot = ImageCodec::decode(bytes, 2);
    EXPECT_EQ(shot.size(), (Size{200, 300}));
    // Four bytes per pixel and 200 * 2 = 400 pixels per row, so this is the third byte, blue, of
    // the first pixel in row 100, which is 50 points down at scale 2.
    EXPECT_EQ(shot.pixels()[4 * 200 * 2 * 100 + 2], 255);
    // The folder "missing" does not exist, and saving has to report that, not create it.
    EXPECT_THROW(saveScreenshot(*window, folder.path() / "missing" / "screen.png", 1),
                 ScreenshotError);
}

TEST_F(DriverTests, PumpsUntilWorkOfAnotherThreadArrivesOrTheTimeoutPasses) {
    bool arrived = false;
    // The worker posts the change and does not make it itself, so the flag is set when the loop
    // runs the posted work during pumpUntil.
    std::thread worker([&loop = loop, &arrived] { loop.post([&arrived] { arrived = true; }); });
    // The minute is an upper limit for a slow machine; the wait ends once the flag is set.
    EXPECT_TRUE(pumpUntil([&] { return arrived; }, std::chrono::seconds(60)));
    // A thread object destroyed while still joinable ends the program, so the join must come
    // before the end of the test.
    worker.join();
    // A condition that never holds ends the wait once its (short) timeout has passed.
    EXPECT_FALSE(pumpUntil([] { return false; }, std::chrono::milliseconds(1)));
}

} // namespace
} // namespace sys::ui::testing
