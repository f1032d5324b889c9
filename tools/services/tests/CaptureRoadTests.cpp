// The capture road against the local services: the camera stand-in sees a phone photo of a
// printed problem; the shutter sends the viewfinder's part to the recognition service, the card
// shows the problem and its button asks the answer service, and the pager opens with the
// solutions.
#include "Velmora/App/Driving/PhoneShot.hpp"
#include "Velmora/Capture/CameraViewController.hpp"
#include "Velmora/Main/ArdenoTabBarView.hpp"
#include "Velmora/Pager/SolutionPagerController.hpp"
#include "Velmora/Shared/Snackbar.hpp"
#include "system/camera/Camera.hpp"
#include "system/net/FakePathMonitor.hpp"
#include "system/privacy/CameraAuthorization.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "tools/services/testing/ProblemPhotos.hpp"
#include "tools/services/tests/LocalSolving.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace tools {
namespace {

using State = velmora::CameraViewController::UIState;
using CameraAccess = sys::privacy::CameraAuthorization;

// A phone held upright over the page: the photo of the problem where the viewfinder looks.
sys::Data uprightPhoneShot(const testing::PrintedProblem& problem) {
    return velmora::driving::phoneShot(sys::ui::ImageCodec::decode(
        testing::photographed(problem, testing::phonePhotoSettings(0, 11))));
}

std::string withoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

class CaptureRoadTest : public testing::ServicesTrustedProcessWideFixture {
protected:
    void SetUp() override {
        velmora::Snackbar::registerNib();
        sys::ui::Screen::main().usePhoneLayout();
        CameraAccess::shared().setStatus(CameraAccess::Status::authorized);
        sys::camera::Camera::shared().reset();
    }
    void TearDown() override {
        sys::camera::Camera::shared().reset();
        CameraAccess::shared().reset();
    }

    velmora::CaptureEnvironment environment() {
        velmora::CaptureEnvironment made;
        made.makePathMonitor = [] { return std::make_shared<sys::net::FakePathMonitor>(); };
        auto recognition = std::make_shared<velmora::MathPixService>(
            std::make_shared<sys::net::UrlSession>(trustingServices()),
            [] {
                return velmora::PlatformsAppConfig::MathPixProvider(
                    configuration().key("recognitionAppId"),
                    configuration().key("recognitionAppKey"),
                    *sys::URL::fromString(configuration().baseURL("recognition")));
            },
            loop);
        made.recognize = [recognition](const sys::Data& jpeg,
                                       velmora::MathPixService::Completion completion) {
            const auto task = recognition->recognize(jpeg, std::move(completion));
            return std::function<void()>([task] { task.cancel(); });
        };
        auto repository = testing::localSolutionsRepository(configuration(), loop);
        made.solutions = [repository](const std::string& query) {
            return repository->solutions(query);
        };
        made.saveToHistory = [this](const velmora::InputEquation& equation) {
            history.push_back(equation);
        };
        made.reportDiagnostic = [](const std::string&) {};
        return made;
    }

    void show(const sys::Data& photo) {
        std::ofstream(photos.path() / "photo.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(photo.data()), std::streamsize(photo.size()));
        sys::camera::Camera::shared().setPhotoFolder(photos.path());
        camera = sys::ui::make<velmora::CameraViewController>(environment());
        navigation = sys::ui::make<sys::ui::NavigationController>(camera);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // The path monitor reports from its own thread: the shutter waits for its first word,
        // as a person waits for the screen to come up, or it says the phone is offline.
        loop.runUntil([&] { return camera->isInternetAvailable; }, std::chrono::seconds(10));
        loop.runUntilIdle();
        window->layoutIfNeeded();
    }
    void snap() {
        sys::NotificationCenter::defaultCenter().post(
            sys::Notification{velmora::SnapNotification::makeSnap, nullptr, {}});
        // The shutter turns the screen to recognising at once; a page the service reads as
        // blank may be answered within the next round of the loop.
        ASSERT_EQ(camera->currentUIState, State::recognize);
        loop.runUntil([&] { return !camera->isRecognizing(); });
        loop.runUntilIdle();
    }

    sys::TestMainLoop loop;
    sys::testing::TemporaryFolder photos{"capture-road"};
    std::vector<velmora::InputEquation> history;
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    std::shared_ptr<velmora::CameraViewController> camera;
    std::shared_ptr<sys::ui::NavigationController> navigation;
};

TEST_F(CaptureRoadTest, APhotographedProblemIsRecognisedSolvedAndOpensThePager) {
    show(uprightPhoneShot(testing::linearProblem(3, 5, 20)));
    snap();
    ASSERT_EQ(camera->currentUIState, State::verify);
    EXPECT_EQ(withoutSpaces(camera->equationCard->latexLabel->latex()), "3x+5=20");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(withoutSpaces(history[0].wolframInput), "3x+5=20");

    ASSERT_TRUE(sys::ui::testing::tap(*camera->equationCard->button));
    loop.runUntil([&] { return navigation->viewControllers().size() > 1; });
    auto pager = std::dynamic_pointer_cast<velmora::SolutionPagerController>(
        navigation->topViewController());
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->wolframInput, history[0].wolframInput);
    ASSERT_TRUE(pager->solutions && !pager->solutions->empty());
    EXPECT_EQ(pager->solutions->front().original, "x = 5");
}

TEST_F(CaptureRoadTest, APageWithoutAProblemIsARecognitionFailure) {
    show(uprightPhoneShot({}));
    snap();
    EXPECT_EQ(camera->currentUIState, State::photo);
    EXPECT_TRUE(history.empty());
}

} // namespace
} // namespace tools
