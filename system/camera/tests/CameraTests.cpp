/*
 * Checks photo capture, device configuration, the preview layer and the image picker against a
 * temporary folder of known files. The fixture writes two JPEGs whose widths, 20 and 40, tell them
 * apart, and points the shared camera at that folder, so a test recognises a picture by its width
 * alone. Delegates record what they receive, and a test main loop decides when posted deliveries
 * run. Camera, device and photo library are shared between tests, so whatever a test changes in
 * them has to be put back. The mapping of preview rectangles is a static function and is tested
 * without the fixture.
 */
#include "system/camera/Camera.hpp"
#include "system/camera/CaptureSession.hpp"
#include "system/camera/ImagePickerController.hpp"
#include "system/camera/VideoPreviewLayer.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace sys::camera {
namespace {

using ui::ImageOrientation;

// Writes a picture of one colour. Pixels take four bytes, starting with red, so only each fourth
// byte is changed and the others keep 255.
void writeJpeg(const std::filesystem::path& path, int width, int height, std::uint8_t red) {
    ui::ImagePixels pixels(static_cast<std::size_t>(width * height * 4), 255);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = red;
    }
    const ui::Image image({double(width), double(height)}, 1, ImageOrientation::up,
                          std::move(pixels));
    const auto bytes = ui::ImageCodec::jpegData(image, 0.9);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Keeps the file bytes of each delivered photo in order of delivery. An entry can be empty, so the
// test checks it before decoding.
class PhotoDelegate : public PhotoCaptureDelegate {
public:
    void photoOutputDidFinishProcessingPhoto(PhotoOutput&, const CapturePhoto& photo,
                                             std::exception_ptr) override {
        photos.push_back(photo.fileDataRepresentation());
    }
    std::vector<std::optional<Data>> photos;
};

// Gives each test the same folder. b.jpg is written before a.jpeg on purpose: taking the files in
// order of creation would give width 40 first, while name order gives 20. notes.txt must never
// turn up as a photo.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Camera::shared().reset();
        writeJpeg(folder.path() / "b.jpg", 40, 20, 200);
        writeJpeg(folder.path() / "a.jpeg", 20, 40, 10);
        std::ofstream(folder.path() / "notes.txt") << "not a photo";
        Camera::shared().setPhotoFolder(folder.path());
    }
    void TearDown() override {
        Camera::shared().reset();
        // The camera is reset first because a test may leave it unavailable, and then there is no
        // default device. The device keeps its own state, such as the torch, and needs its own
        // reset.
        if (auto device = CaptureDevice::defaultVideoDevice()) {
            device->reset();
        }
    }

    // Deliveries posted to the main loop wait here until a test calls runUntilIdle.
    TestMainLoop loop;
    testing::TemporaryFolder folder{"camera"};
};

TEST_F(CameraTest, PhotosComeFromTheFolderInNameOrderAndThenFromTheStart) {
    auto session = std::make_shared<CaptureSession>();
    auto output = std::make_shared<PhotoOutput>();
    session->addOutput(output);
    // An output gets its connection only once the session has an input. A capture is refused
    // before that, and also afterwards until the session runs, so the two throws below have
    // different causes.
    EXPECT_EQ(output->connection(), nullptr) << "no input yet";
    EXPECT_THROW(output->capturePhoto({}, {}), CaptureDeviceError);
    session->addInput(CaptureDeviceInput::make(CaptureDevice::defaultVideoDevice()));
    ASSERT_NE(output->connection(), nullptr);
    EXPECT_THROW(output->capturePhoto({}, {}), CaptureDeviceError) << "the session is not running";
    session->startRunning();

    auto delegate = std::make_shared<PhotoDelegate>();
    // Three captures from a folder of two photos make the camera start again from the first.
    for (int i = 0; i < 3; ++i) {
        output->capturePhoto({FlashMode::on, false}, delegate);
    }
    EXPECT_TRUE(delegate->photos.empty()) << "delivered on the main loop";
    loop.runUntilIdle();
    ASSERT_EQ(delegate->photos.size(), 3u);
    std::vector<double> widths;
    for (const auto& photo : delegate->photos) {
        ASSERT_TRUE(photo);
        widths.push_back(ui::ImageCodec::decode(*photo).size().width);
    }
    // a.jpeg is 20 wide and b.jpg 40; the third capture is a.jpeg again.
    EXPECT_EQ(widths, (std::vector<double>{20, 40, 20}));
    EXPECT_EQ(output->lastSettings()->flashMode, FlashMode::on);
}

TEST_F(CameraTest, DeviceTorchAndFocusNeedTheLockAndHonourFailures) {
    auto device = CaptureDevice::defaultVideoDevice();
    ASSERT_TRUE(device);
    // Changing the torch without holding the configuration lock throws.
    EXPECT_THROW(device->setTorchMode(TorchMode::on), CaptureDeviceError);
    device->lockForConfiguration();
    // Both coordinates must lie in 0…1, so a point in pixels such as 200, 10 is refused even under
    // the lock.
    EXPECT_THROW(device->setFocusPointOfInterest({200, 10}), CaptureDeviceError)
        << "points of interest are normalised";
    device->setFocusPointOfInterest({0.25, 0.75});
    device->setTorchModeOnWithLevel(1.0);
    EXPECT_TRUE(device->isTorchActive());
    device->unlockForConfiguration();

    Camera::shared().setLockFails(true);
    EXPECT_THROW(device->lockForConfiguration(), CaptureDeviceError);
    Camera::shared().setLockFails(false);
    Camera::shared().setTorchFails(true);
    device->lockForConfiguration();
    // The torch is still on from the first half of the test. Turning it off first, which works
    // even while torch failures are simulated, lets the check below show that the failed call did
    // not light it.
    device->setTorchMode(TorchMode::off);
    EXPECT_THROW(device->setTorchModeOnWithLevel(1.0), CaptureDeviceError);
    EXPECT_FALSE(device->isTorchActive());
    device->unlockForConfiguration();

    // With no camera the default device is null, and making an input from null throws instead of
    // giving an unusable input.
    Camera::shared().setAvailable(false);
    EXPECT_EQ(CaptureDevice::defaultVideoDevice(), nullptr);
    EXPECT_THROW(CaptureDeviceInput::make(nullptr), CaptureDeviceError);
}

TEST_F(CameraTest, PreviewFreezesOnTheFrameShownWhenItsConnectionIsDisabled) {
    auto session = std::make_shared<CaptureSession>();
    session->addInput(CaptureDeviceInput::make(CaptureDevice::defaultVideoDevice()));
    session->startRunning();
    VideoPreviewLayer preview(session);
    ASSERT_TRUE(preview.connection());
    EXPECT_EQ(preview.shownFrame()->size().width, 20) << "a.jpeg is in front of the lens";
    // Taking a picture moves the camera on from a.jpeg to b.jpg. A disabled connection must keep
    // showing the old frame, and enabling it again must show the current one, not the one that was
    // frozen.
    preview.setConnectionEnabled(false);
    (void)Camera::shared().takePicture();
    EXPECT_EQ(preview.shownFrame()->size().width, 20) << "frozen";
    preview.setConnectionEnabled(true);
    EXPECT_EQ(preview.shownFrame()->size().width, 40) << "live again: b.jpg";
}

TEST(PreviewRectOfInterestTest, MapsLayerRectanglesIntoTheStoredPictureForEveryOrientation) {
    // A 400 × 300 picture shown in a 200 × 300 layer: aspect fill scales by 1 and cuts 100 points
    // on each side. The layer rectangle covers the shown picture's x 150…200, y 0…150.
    const ui::Rect bounds{{0, 0}, {200, 300}};
    const ui::Rect layerRect{{50, 0}, {50, 150}};
    struct Case {
        ImageOrientation orientation;
        ui::Rect expected; // in the stored rows, normalised
    };
    // Shown normalised: u 0.375…0.5, v 0…0.5.
    const std::vector<Case> cases{
        {ImageOrientation::up, {{0.375, 0}, {0.125, 0.5}}},
        {ImageOrientation::upMirrored, {{0.5, 0}, {0.125, 0.5}}},
        {ImageOrientation::down, {{0.5, 0.5}, {0.125, 0.5}}},
        {ImageOrientation::downMirrored, {{0.375, 0.5}, {0.125, 0.5}}},
        {ImageOrientation::left, {{0.5, 0.375}, {0.5, 0.125}}},
        {ImageOrientation::leftMirrored, {{0, 0.375}, {0.5, 0.125}}},
        {ImageOrientation::right, {{0, 0.5}, {0.5, 0.125}}},
        {ImageOrientation::rightMirrored, {{0.5, 0.5}, {0.5, 0.125}}},
    };
    // Each orientation maps the same shown rectangle back to stored rows. For right, stored x is
    // v, giving 0…0.5, and stored y is 1 − u, giving 0.5…0.625, so width and height change places.
    // The 400 × 300 size is that of the picture as shown, for quarter turns too.
    for (const auto& c : cases) {
        const auto rect =
            VideoPreviewLayer::rectOfInterest(layerRect, bounds, {400, 300}, c.orientation);
        // The orientation's number is printed on failure, as the loop would otherwise not tell
        // which case failed.
        EXPECT_NEAR(rect.minX(), c.expected.minX(), 1e-9) << int(c.orientation);
        EXPECT_NEAR(rect.minY(), c.expected.minY(), 1e-9) << int(c.orientation);
        EXPECT_NEAR(rect.width(), c.expected.width(), 1e-9) << int(c.orientation);
        EXPECT_NEAR(rect.height(), c.expected.height(), 1e-9) << int(c.orientation);
    }
}

// Records picks and cancellations separately, so that the test can also tell that picking a file
// does not count as cancelling.
class PickerDelegate : public ImagePickerControllerDelegate {
public:
    void imagePickerDidFinishPicking(ImagePickerController&, const PickedMedia& media) override {
        picked.push_back(media);
    }
    void imagePickerDidCancel(ImagePickerController&) override { ++cancels; }
    std::vector<PickedMedia> picked;
    int cancels = 0;
};

TEST_F(CameraTest, PickerHandsOverTheChosenFileWithItsPictureOrWithoutOneAndCancels) {
    // The library becomes available only once it has a folder. The camera source stays unavailable
    // although the fixture gave the camera photos.
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::photoLibrary));
    PhotoLibrary::shared().setFolder(folder.path());
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::photoLibrary));
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera));
    auto picker = ui::make<ImagePickerController>();
    auto delegate = std::make_shared<PickerDelegate>();
    picker->delegate = delegate;
    auto view = picker->view();
    // Finds the button of the file at a position in name order. The result is null when no subview
    // has that identifier or when it is not a button, which the assertion below catches before any
    // tile is used.
    auto tile = [&](std::size_t i) {
        for (const auto& subview : view->subviews()) {
            if (subview->accessibilityIdentifier() == ImagePickerController::itemIdentifier(i)) {
                return std::dynamic_pointer_cast<ui::Button>(subview);
            }
        }
        return std::shared_ptr<ui::Button>();
    };
    ASSERT_TRUE(tile(0) && tile(1) && tile(2)) << "a.jpeg, b.jpg, notes.txt";
    tile(1)->sendActions(ui::touchUpInside);
    // Unlike the camera, the picker also offers files that are not pictures; such a pick arrives
    // without an image.
    tile(2)->sendActions(ui::touchUpInside);
    ASSERT_EQ(delegate->picked.size(), 2u);
    EXPECT_EQ(delegate->picked[0].originalImage->size().width, 40);
    EXPECT_FALSE(delegate->picked[1].originalImage) << "not a picture";
    for (const auto& subview : view->subviews()) {
        if (subview->accessibilityIdentifier() == ImagePickerController::cancelIdentifier) {
            std::dynamic_pointer_cast<ui::Button>(subview)->sendActions(ui::touchUpInside);
        }
    }
    EXPECT_EQ(delegate->cancels, 1);
    // TearDown resets only the camera and its device, so the shared library's folder is cleared
    // here.
    PhotoLibrary::shared().setFolder(std::nullopt);
}

} // namespace
} // namespace sys::camera
