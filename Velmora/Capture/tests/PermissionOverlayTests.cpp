// The capture screen by camera authorisation: the overlay, its button, the torch button, the
// session and the shutter.
#include "Velmora/Capture/tests/CaptureScreenFixture.hpp"

namespace velmora::testing {
namespace {

using Status = CameraAccess::Status;

TEST_F(CaptureScreenTest, PermissionOverlayMatrix) {
    struct Case {
        Status status;
        bool overlay;
    };
    const std::vector<Case> cases{{Status::authorized, false},
                                  {Status::notDetermined, true},
                                  {Status::restricted, true},
                                  {Status::denied, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        // The overlay is kept statically and outlives a pass of the loop, so it is removed before
        // the next status is set up.
        NoCameraPermissionVC::removeOverlay();
        CameraAccess::shared().setStatus(c.status);
        // Clearing the requests makes the count below belong to this status alone.
        recognition.requests.clear();
        show();
        setOnline(true);
        const auto overlay = NoCameraPermissionVC::overlay();
        EXPECT_EQ(overlay != nullptr, c.overlay);
        EXPECT_EQ(camera->camearNoPermissionView.lock() != nullptr, c.overlay);
        if (overlay) {
            // The last subview is drawn on top, so the overlay also covers the camera controls.
            EXPECT_EQ(camera->view()->subviews().back(), overlay->view()) << "over everything";
            EXPECT_EQ(overlay->baseView().button->accessibilityIdentifier(),
                      OnboardingBaseViewController::buttonIdentifier);
        }
        EXPECT_EQ(camera->flashButton->isHidden(), c.overlay);
        EXPECT_EQ(camera->session != nullptr, !c.overlay) << "the session needs access";
        // Under the overlay the shutter must do nothing: the state stays at photo and no request
        // is sent. With access the same press starts recognition with exactly one request.
        snap();
        EXPECT_EQ(camera->currentUIState, c.overlay ? State::photo : State::recognize);
        EXPECT_EQ(recognition.requests.size(), c.overlay ? 0u : 1u);
        // The update may run many times, for instance at each return to the foreground, so a
        // repeat must keep the existing overlay, or keep having none when access is granted.
        NoCameraPermissionVC::updateOverlay(*camera);
        EXPECT_EQ(NoCameraPermissionVC::overlay(), overlay) << "one overlay only";
    }
}

// The overlay of a capture screen that went without taking it away does not stand in for the
// overlay of the next capture screen.
TEST_F(CaptureScreenTest, ANewCaptureScreenGetsItsOwnOverlay) {
    CameraAccess::shared().setStatus(Status::denied);
    show();
    // This pointer keeps the first overlay alive after its screen is replaced, so the test can
    // tell the two apart and see that the old one has left its view.
    const auto left = NoCameraPermissionVC::overlay();
    ASSERT_TRUE(left);
    show();
    const auto overlay = NoCameraPermissionVC::overlay();
    ASSERT_TRUE(overlay);
    EXPECT_NE(overlay, left);
    EXPECT_EQ(camera->camearNoPermissionView.lock(), overlay->view());
    EXPECT_EQ(overlay->view()->superview(), camera->view());
    EXPECT_FALSE(left->view()->superview()) << "the left overlay is taken away";
}

TEST_F(CaptureScreenTest, OverlayButtonAsksOnceThenOpensTheSettings) {
    CameraAccess::shared().setStatus(Status::notDetermined);
    // Sets what the user will answer to the system prompt; the prompt itself appears when the
    // button is tapped.
    CameraAccess::shared().setAnswer(Status::authorized);
    show();
    auto overlay = NoCameraPermissionVC::overlay();
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(tap(*overlay->baseView().button));
    EXPECT_EQ(CameraAccess::shared().promptCount(), 1);
    EXPECT_FALSE(NoCameraPermissionVC::overlay()) << "granting removes the overlay";
    EXPECT_FALSE(overlay->view()->superview());

    // Refused in the settings while away: the foreground check (called here directly, as other
    // capture screens of the test process hear the notification too) shows the overlay again.
    CameraAccess::shared().setStatus(Status::denied);
    NoCameraPermissionVC::updateOverlay(*camera);
    settle();
    overlay = NoCameraPermissionVC::overlay();
    ASSERT_TRUE(overlay) << "refused in the settings while away";
    // Cleared so that the last recorded call can only come from the tap that follows.
    sys::ui::Application::shared().clearURLCalls();
    // With the status denied, the same button opens the settings. The prompt count staying at 1
    // shows that it did not ask again.
    ASSERT_TRUE(tap(*overlay->baseView().button));
    const auto& calls = sys::ui::Application::shared().urlCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().url, sys::ui::Application::openSettingsURLString);
    EXPECT_EQ(CameraAccess::shared().promptCount(), 1) << "the system asks no more";

    // Access granted in the settings is noticed on the way back, this time through the
    // notification itself.
    CameraAccess::shared().setStatus(Status::authorized);
    post(sys::ui::ApplicationNotification::willEnterForeground);
    EXPECT_FALSE(NoCameraPermissionVC::overlay());
}

TEST_F(CaptureScreenTest, ACropScreenHidesTheOverlayUntilItCloses) {
    CameraAccess::shared().setStatus(Status::denied);
    sys::testing::TemporaryFolder library{"capture-library"};
    std::filesystem::copy_file(photoFixture(), library.path() / "b.jpg");
    sys::camera::PhotoLibrary::shared().setFolder(library.path());
    show();
    // Holding the overlay's view here lets the test follow one and the same view through hiding
    // and showing, rather than a new one made on closing.
    auto overlay = camera->camearNoPermissionView.lock();
    ASSERT_TRUE(overlay);
    camera->showCropScreen(sys::ui::ImageCodec::decode(readFile(photoFixture())));
    settle();
    EXPECT_TRUE(overlay->isHidden());
    // Calls the delegate method the crop screen would use, so no button has to be found.
    camera->cropImageViewControllerDidCancel(*camera->cropImageViewController.lock());
    settle();
    EXPECT_FALSE(overlay->isHidden());
    // Leaving the crop screen brings the camera controls back, but the torch button must still
    // follow the camera status.
    EXPECT_TRUE(camera->flashButton->isHidden()) << "no torch without access";
}

} // namespace
} // namespace velmora::testing
