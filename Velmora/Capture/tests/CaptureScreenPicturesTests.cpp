// The capture road's screens driven as a person would and, when VELMORA_SCREENSHOT_DIR names a
// folder, saved there as pictures (the docs' pictures are made this way).
#include "Velmora/Capture/tests/CaptureScreenFixture.hpp"
#include "Velmora/Main/TabBar.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/PictureCheck.hpp"

namespace velmora::testing {
namespace {

void save(sys::ui::View& view, const char* name) {
    const auto faults = sys::ui::testing::takePicture(view, name);
    EXPECT_TRUE(faults.empty()) << name << ": " << ::testing::PrintToString(faults);
}

// A phone held upright over the printed problem: the photo fixture placed on its page, across
// the page's width, where the viewfinder looks (its centre a third down the screen).
sys::Data portraitPhoto() {
    const auto photo = sys::ui::ImageCodec::decode(readFile(photoFixture()));
    const auto page = sys::ui::ImageRenderer({360, 780}, 1).image([&](sys::ui::DrawingContext& c) {
        const auto paper = photo.pixels().subspan((20 * 480 + 240) * 4, 3);
        c.fill(sys::ui::BezierPath::rect({{0, 0}, {360, 780}}),
               sys::ui::Color::sRGB(paper[0] / 255.0, paper[1] / 255.0, paper[2] / 255.0, 1));
        c.drawImage(photo, {{0, 125}, {360, 270}});
    });
    return sys::ui::ImageCodec::jpegData(page, 0.9);
}

TEST_F(CaptureScreenTest, PicturesOfTheViewfinderTheProblemCardAndTheCropScreen) {
    sys::ui::PangoTextEngine::install();
    std::filesystem::remove(photos.path() / "a.jpg");
    writeFile(photos.path() / "a.jpg", portraitPhoto());
    sys::camera::Camera::shared().setPhotoFolder(photos.path());
    show();
    // The main screen's tab bar over the capture screen, placed as the tab bar controller places
    // it: its snap button is the shutter.
    const auto bar = sys::ui::make<TabBar>();
    const auto main = navigation->view();
    main->addSubview(bar);
    sys::ui::LayoutConstraint::activate({
        bar->leadingAnchor().constraint(main->leadingAnchor()),
        bar->trailingAnchor().constraint(main->trailingAnchor()),
        bar->bottomAnchor().constraint(main->bottomAnchor()),
    });
    setOnline(true);
    ASSERT_TRUE(camera->videoPreviewLayer);
    EXPECT_TRUE(camera->videoPreviewLayer->shownFrame()) << "the photo is in the viewfinder";
    save(*window, "capture-screen.png");
    bar->removeFromSuperview();
    snap();
    recognition.answer(0, problem("3x+5=20"));
    settle();
    ASSERT_EQ(camera->currentUIState, State::verify);
    EXPECT_FALSE(camera->equationCard->latexLabel->error());
    loop.advance(std::chrono::seconds(1));
    settle();
    save(*window, "problem-card.png");

    tap(*camera->leftNavButton);
    camera->showCropScreen(sys::ui::ImageCodec::decode(readFile(photoFixture())));
    settle();
    auto crop = camera->cropImageViewController.lock();
    ASSERT_TRUE(crop);
    // The problem moved under the viewfinder with one finger.
    ASSERT_TRUE(sys::ui::testing::pan(*crop->previewContainer, sys::ui::Point{0, -130}));
    settle();
    save(*window, "crop-screen.png");
}

} // namespace
} // namespace velmora::testing
