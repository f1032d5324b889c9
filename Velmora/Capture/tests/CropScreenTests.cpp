// Library pictures: the picker, the crop screen over the capture screen with the lent
// viewfinder, its gestures and hints, confirming and cancelling.
#include "Velmora/Capture/tests/CaptureScreenFixture.hpp"
#include "Velmora/Shared/ProductName.hpp"
#include "Velmora/Shared/StoredFlag.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/PinchGestureRecognizer.hpp"

#include <cmath>

namespace velmora::testing {
namespace {

using sys::camera::ImagePickerController;

// Adds a photo library of two files to the capture screen fixture: tile 0 is the picture b.jpg and
// tile 1 is notes.txt, which is no picture. The tests below pick by these indexes, so another file
// in the folder could shift them.
class CropScreenTest : public CaptureScreenTest {
protected:
    // The folder is filled before the shared library is pointed at it, so a picker opened later
    // finds both files.
    void SetUp() override {
        CaptureScreenTest::SetUp();
        std::filesystem::copy_file(photoFixture(), library.path() / "b.jpg");
        writeFile(library.path() / "notes.txt", sys::dataFromString("not a picture"));
        sys::camera::PhotoLibrary::shared().setFolder(library.path());
    }

    // Looks for a controller presented by the camera first, then for one presented by the
    // navigation controller. The cast gives null both when nothing is presented and when something
    // other than a picker is, so a null result means no picker is open.
    std::shared_ptr<ImagePickerController> picker() const {
        auto shown = camera->presentedViewController();
        return std::dynamic_pointer_cast<ImagePickerController>(
            shown ? shown : navigation->presentedViewController());
    }
    // Goes through the gallery notification rather than calling the camera, then runs the clock
    // for a second so that the presentation is over before a test looks for tiles.
    void openPicker() {
        post(SnapNotification::openGallery);
        loop.advance(std::chrono::seconds(1));
        settle();
    }
    // False when no picker is open, when it has no tile at that index or when the tap is not
    // taken, so a test can assert on the result instead of checking each step.
    bool tapTile(std::size_t index) {
        if (!picker()) {
            return false;
        }
        auto tile = sys::ui::testing::findView(picker()->view(),
                                               ImagePickerController::itemIdentifier(index));
        return tile && tap(*tile);
    }
    // Opens the picker and picks the photo.
    std::shared_ptr<CropImageViewController> openCrop() {
        // The result is null when the crop screen did not open, as the camera holds it only
        // weakly; callers assert on it before going on.
        openPicker();
        EXPECT_TRUE(tapTile(0));
        loop.advance(std::chrono::seconds(1));
        settle();
        return camera->cropImageViewController.lock();
    }
    // Call this only while the crop screen is open, since the locked pointer is used at once. The
    // button is found by its shown text, so callers pass the localised title.
    std::shared_ptr<sys::ui::View> cropButton(const std::string& title) {
        return sys::ui::testing::findViewWithText(camera->cropImageViewController.lock()->view(),
                                                  title);
    }

    sys::testing::TemporaryFolder library{"capture-library"};
};

TEST_F(CropScreenTest, APickedPictureOpensTheCropScreenWithTheViewfinderAndSomethingElseDoesNot) {
    show();
    openPicker();
    ASSERT_TRUE(picker());
    // The tap itself must land; it is the choice of the text file that has no effect.
    ASSERT_TRUE(tapTile(1)) << "notes.txt";
    EXPECT_TRUE(picker()) << "not a picture: the picker stays open";
    EXPECT_FALSE(camera->cropImageViewController.lock());
    ASSERT_TRUE(tapTile(0));
    // The picker has to finish closing before the crop screen can be checked.
    loop.advance(std::chrono::seconds(1));
    settle();
    EXPECT_FALSE(picker());
    auto crop = camera->cropImageViewController.lock();
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->parent(), camera);
    EXPECT_EQ(camera->finderView->superview(), crop->cropView) << "the viewfinder is lent";
    EXPECT_EQ(camera->title(), text("crop.image.screen.title"));
    EXPECT_FALSE(canShowTabBar());
    EXPECT_TRUE(camera->leftNavButton->isHidden());
    EXPECT_TRUE(camera->flashButton->isHidden());
    const auto& subviews = camera->view()->subviews();
    // Later subviews are drawn over earlier ones, so a smaller index means further down. The test
    // compares the indexes of the crop screen and the card container.
    const auto position = [&](const std::shared_ptr<sys::ui::View>& view) {
        return std::find(subviews.begin(), subviews.end(), view) - subviews.begin();
    };
    EXPECT_LT(position(crop->view()), position(camera->equationCardContainer))
        << "the card stays above the crop screen";

    // Cancelling must undo each change checked above: the viewfinder goes back to its container,
    // and the tab bar, the navigation button and the title return.
    ASSERT_TRUE(tap(*cropButton(text("Cancel"))));
    EXPECT_FALSE(camera->cropImageViewController.lock());
    EXPECT_EQ(camera->finderView->superview(), camera->finderViewContainer);
    // Handing the viewfinder back includes its delegate. If that did not return to the camera,
    // focus requests from the viewfinder would no longer reach it.
    EXPECT_EQ(camera->finderView->delegate.lock().get(),
              static_cast<FinderViewDelegate*>(camera.get()));
    EXPECT_TRUE(canShowTabBar());
    EXPECT_FALSE(camera->leftNavButton->isHidden());
    EXPECT_EQ(camera->title(),
              sys::Bundle::main().infoString("CFBundleDisplayName").value_or(productName))
        << "the app's display name again";
    EXPECT_EQ(camera->currentUIState, State::photo);

    // Opening the gallery a second time also shows that the earlier pick and cancel left nothing
    // behind that blocks the picker.
    openPicker();
    ASSERT_TRUE(picker());
    ASSERT_TRUE(tap(
        *sys::ui::testing::findView(picker()->view(), ImagePickerController::cancelIdentifier)));
    loop.advance(std::chrono::seconds(1));
    settle();
    EXPECT_FALSE(picker()) << "cancelling closes the picker";
}

TEST_F(CropScreenTest, ConfirmingRecognisesTheViewfinderPartAndKeepsTheCropScreenUnderTheCard) {
    show();
    auto crop = openCrop();
    ASSERT_TRUE(crop);
    // This first tap comes before the connection is switched on: it may only show the message,
    // without sending a request or leaving the photo state.
    ASSERT_TRUE(tap(*cropButton(text("Recognize"))));
    EXPECT_EQ(lastSnackbar(), text("internetNotConnectedMsg"));
    EXPECT_EQ(camera->currentUIState, State::photo);
    EXPECT_TRUE(recognition.requests.empty());
    EXPECT_TRUE(camera->cropImageViewController.lock()) << "the crop screen stays open";

    // The same crop screen is used again once online, so the user need not pick the picture a
    // second time.
    setOnline(true);
    ASSERT_TRUE(tap(*cropButton(text("Recognize"))));
    EXPECT_EQ(camera->currentUIState, State::recognize);
    EXPECT_TRUE(crop->controlsContainerView->isHidden());
    ASSERT_EQ(recognition.requests.size(), 1u);
    // The picture sent is measured in pixels and the viewfinder in points, hence the screen scale.
    // At a scale of 3, a frame 200 points wide must give about 600 pixels; the tolerance of 1
    // leaves room for rounding to whole pixels.
    const auto sent = recognition.sentImage(0);
    const auto finder = camera->finderView->equationViewFinder->frame();
    EXPECT_NEAR(sent.size().width, finder.width() * sys::ui::Screen::main().scale(), 1);
    EXPECT_NEAR(sent.size().height, finder.height() * sys::ui::Screen::main().scale(), 1);

    recognition.answer(0, problem("3x+5=20"));
    settle();
    EXPECT_EQ(camera->currentUIState, State::verify);
    EXPECT_FALSE(camera->equationCardContainer->isHidden());
    EXPECT_FALSE(camera->leftNavButton->isHidden()) << "the back button comes with the card";
    // Called directly because the crop controls were hidden when recognition began, so a tap on
    // the button is no way to reach it. The request count must stay at the one already answered.
    crop->recognize();
    settle();
    EXPECT_EQ(recognition.requests.size(), 1u) << "confirming under the card does nothing";

    // With a crop screen below the card, the back button closes the card only and does not return
    // to the live camera.
    ASSERT_TRUE(tap(*camera->leftNavButton));
    EXPECT_EQ(camera->currentUIState, State::photo);
    EXPECT_FALSE(crop->controlsContainerView->isHidden()) << "back to the crop controls";
    EXPECT_TRUE(camera->leftNavButton->isHidden());
}

// Runs the crop controller alone in a phone-sized window, without a camera or a delegate, so
// gestures and hints are tested apart from the capture flow.
class CropGesturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        sys::ui::Screen::main().usePhoneLayout();
        show();
    }
    // May be called again within a test: the new controller gets the same defaults, which is how a
    // later visit on the same device is played. Layout is forced at the end because the gestures
    // and hit tests need final frames.
    void show() {
        crop = sys::ui::make<CropImageViewController>(
            sys::ui::ImageCodec::decode(readFile(photoFixture())), FinderView::fromNib(), defaults);
        window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
        window->setRootViewController(crop);
        window->makeKeyAndVisible();
        loop.runUntilIdle();
        window->layoutIfNeeded();
    }
    // For a scale s and a turn by an angle, a and c are s times its cosine and, up to sign, its
    // sine, so the root of their squares is s whatever the turn. At scale 2 and a quarter turn, a
    // is 0 and c is 2 or -2, which gives 2.
    double shownScale() const {
        const auto t = crop->preview->transform();
        return std::sqrt(t.a * t.a + t.c * t.c);
    }

    sys::TestMainLoop loop;
    // Kept in memory so that a hint seen in one test is not already marked as seen in the next.
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    std::shared_ptr<CropImageViewController> crop;
    std::shared_ptr<sys::ui::Window> window;
};

TEST_F(CropGesturesTest, HintsShowZoomThenRotateOnceEach) {
    ASSERT_TRUE(crop->helpView);
    EXPECT_EQ(crop->helpView->helpType, HelpView::HelpType::zoom);
    ASSERT_TRUE(sys::ui::testing::rotate(*crop->previewContainer, 0.3));
    EXPECT_EQ(crop->helpView->helpType, HelpView::HelpType::zoom) << "a turn is no pinch";
    ASSERT_TRUE(sys::ui::testing::pinch(*crop->previewContainer, 1.3));
    ASSERT_TRUE(crop->helpView);
    EXPECT_EQ(crop->helpView->helpType, HelpView::HelpType::rotate);
    EXPECT_TRUE(storedFlag(defaults, CropImageViewController::zoomHelpKey()));
    ASSERT_TRUE(sys::ui::testing::rotate(*crop->previewContainer, 0.3));
    EXPECT_FALSE(crop->helpView);
    show();
    EXPECT_FALSE(crop->helpView) << "never again on this device";

    // Starts from fresh defaults holding just the zoom flag, as if the user had left after the
    // first hint; the rotate hint must then come first.
    defaults = sys::UserDefaults::inMemory();
    defaults.set(true, CropImageViewController::zoomHelpKey());
    show();
    ASSERT_TRUE(crop->helpView);
    EXPECT_EQ(crop->helpView->helpType, HelpView::HelpType::rotate);
}

// Where the hint's ring is drawn across the window: the middle of the topmost opaque pixel row
// of its picture (the top of the ring; a magnifier's handle hangs below it).
double ringCentreX(const HelpView& hint, const sys::ui::View& window) {
    const auto image = hint.picture->image();
    if (!image) {
        ADD_FAILURE() << "the hint shows no picture";
        return 0;
    }
    const auto pixels = image->pixels();
    const int width = image->pixelWidth();
    for (int row = 0; row < image->pixelHeight(); ++row) {
        int first = -1;
        int last = -1;
        for (int column = 0; column < width; ++column) {
            // Each pixel takes four bytes with alpha last, hence the offset of 3. The threshold
            // leaves out faint, smoothed edge pixels.
            if (pixels[(static_cast<std::size_t>(row) * width + column) * 4 + 3] > 128) {
                first = first < 0 ? column : first;
                last = column;
            }
        }
        if (first >= 0) {
            // The 1 is added because the last column has a width of its own: columns 10 to 13
            // cover 10 to 14, so the centre is 12. At an image scale of 2 that is 6 points, which
            // is then stretched by the ratio of the view's width to the image's.
            const double inPicture = (first + last + 1) / 2.0 / image->scale() *
                                     hint.picture->bounds().width() / image->size().width;
            return hint.picture->convert(sys::ui::Point{inPicture, 0}, &window).x;
        }
    }
    ADD_FAILURE() << "the hint's picture is empty";
    return 0;
}

TEST_F(CropGesturesTest, EachHintsRingIsCentredOnTheScreen) {
    ASSERT_TRUE(crop->helpView);
    EXPECT_NEAR(ringCentreX(*crop->helpView, *window), window->bounds().midX(), 0.5) << "zoom";
    ASSERT_TRUE(sys::ui::testing::pinch(*crop->previewContainer, 1.3));
    // The pinch has just replaced the hint, and the new picture needs its frame before the ring
    // can be measured.
    window->layoutIfNeeded();
    ASSERT_TRUE(crop->helpView);
    ASSERT_EQ(crop->helpView->helpType, HelpView::HelpType::rotate);
    EXPECT_NEAR(ringCentreX(*crop->helpView, *window), window->bounds().midX(), 0.5) << "rotate";
}

TEST_F(CropGesturesTest, ZoomStaysBetweenHalfAndTwiceWhileTurnsAndMovesStillApply) {
    ASSERT_TRUE(sys::ui::testing::pinch(*crop->previewContainer, 1.5));
    EXPECT_GT(shownScale(), 1.3);
    // Together with the first pinch this would reach about 4.5. The scale must stop at 2, yet
    // still pass 1.5, so a pinch that goes too far is not simply ignored.
    ASSERT_TRUE(sys::ui::testing::pinch(*crop->previewContainer, 3));
    EXPECT_LE(shownScale(), 2.0 + 1e-9);
    EXPECT_GT(shownScale(), 1.5);
    // A tenth of at most 2 would be 0.2 or less, below the lower limit of a half. The small
    // margins in these checks absorb floating-point error.
    ASSERT_TRUE(sys::ui::testing::pinch(*crop->previewContainer, 0.1));
    EXPECT_GE(shownScale(), 0.5 - 1e-9);
    const auto before = crop->preview->transform();
    ASSERT_TRUE(sys::ui::testing::pan(*crop->previewContainer, sys::ui::Point{40, 0}));
    EXPECT_NE(crop->preview->transform().tx, before.tx) << "moving still applies";
    ASSERT_TRUE(sys::ui::testing::rotate(*crop->previewContainer, 0.5));
    EXPECT_NE(crop->preview->transform().b, before.b) << "turning still applies";
}

TEST_F(CropGesturesTest, OnlyTheResizeHandleTakesTouchesOverThePicture) {
    const auto& finder = crop->cropView->finderView;
    const auto handle = finder->rightBottomButton;
    const auto handleCentre = handle->convert(
        sys::ui::Point{handle->bounds().midX(), handle->bounds().midY()}, window.get());
    // Hit testing from the window takes window coordinates, so both points are converted from the
    // viewfinder's own space first.
    EXPECT_EQ(window->hitTest(handleCentre, nullptr), handle);
    const auto frame = finder->equationViewFinder->frame();
    const auto inside = finder->convert(sys::ui::Point{frame.midX(), frame.midY()}, window.get());
    const auto hit = window->hitTest(inside, nullptr);
    EXPECT_TRUE(hit == crop->preview || hit == crop->previewContainer)
        << "the picture under the viewfinder takes the gesture";
    crop->cancel();
    crop->recognize(); // without a delegate: nothing
}

} // namespace
} // namespace velmora::testing
