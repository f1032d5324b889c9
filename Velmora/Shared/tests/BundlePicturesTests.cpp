// Every picture the app's screens ask the main bundle for by name is there and draws something.
#include "system/bundle/Bundle.hpp"
#include "system/ui/graphics/NamedImage.hpp"

#include <gtest/gtest.h>

namespace {

constexpr const char* pictureNames[] = {
    // tab bar: item icons, shutter, gallery button and the no-camera hint's arrow
    "education",
    "quiz",
    "snap",
    "snapSelected",
    "gallery",
    "cameraArrow",
    // side menu rows, each with its pressed look
    "icMenuHistoryNormal",
    "icMenuHistoryPressed",
    "icMenuHelpNormal",
    "icMenuHelpPressed",
    "icMenuRateNormal",
    "icMenuRatePressed",
    "icMenuShareNormal",
    "icMenuSharePressed",
    "settingsIconCalmira",
    // the crop screen's gesture hints
    "zoomIn",
    "rotate",
    // onboarding
    "tutorial_camera_icon",
    "tutorial_notifications_bg",
    "tutorial_notifications_icon",
    // articles: list menu, page bar button, picture placeholder, notices
    "icMenuNormal",
    "articles.image.back",
    "articles.image.icon",
    "articles.image.close",
    "articles.notificationPermission.icon",
    // quiz hub and the promotion card
    "quizBackground",
    "bgCommon",
    "calmiraIcon",
    "quizCalmiraBg",
    "timeIcon",
    "rightArrow",
    "algebraCategoryIcon",
    // quiz start, questions, answers, alert, finish and review
    "quizQuestionCountIcon",
    "quizSpendTimeIcont",
    "closeIcon",
    "questionImageLoadError",
    "refreshIcon",
    "quizFailedIcon",
    "alertIcon",
    "quizShareIcon",
    "finishedShare",
    "close",
    "finishedQuizSteps",
    "finishedQuizLocalHelp",
    // related content under the solutions: the video cards' logo, the encyclopedia badge, and the
    // video notice's page
    "YouTube",
    "wikipedia",
    "YouTubePrivacyPolicyPageImage",
    // the consent banner's header and close button
    "inAppTrackingBanner",
    "inAppTrackingClose",
};

TEST(BundlePictures, EveryPictureTheScreensNameDrawsSomethingAtThePhonesScale) {
    for (const char* name : pictureNames) {
        SCOPED_TRACE(name);
        const auto image = sys::ui::imageNamed(name, sys::Bundle::main(), 3);
        ASSERT_TRUE(image);
        EXPECT_GT(image->size().width, 0);
        EXPECT_GT(image->size().height, 0);
        EXPECT_EQ(image->scale(), 3);
        const auto pixels = image->pixels();
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(image->pixelWidth()) *
                                     static_cast<std::size_t>(image->pixelHeight()) * 4);
        bool visible = false;
        for (std::size_t alpha = 3; alpha < pixels.size() && !visible; alpha += 4) {
            visible = pixels[alpha] != 0;
        }
        EXPECT_TRUE(visible) << "a picture with no visible pixel";
    }
}

} // namespace
