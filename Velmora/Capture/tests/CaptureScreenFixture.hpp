// The capture screen in a phone window, its camera seeing the photo fixture, with a test's
// network path, recognition, solving and history.
#pragma once

#include "Velmora/Capture/CameraViewController.hpp"
#include "Velmora/Capture/NoCameraPermissionVC.hpp"
#include "Velmora/Main/ArdenoTabBarView.hpp"
#include "Velmora/Main/TabBarViewController.hpp"
#include "Velmora/Shared/Snackbar.hpp"
#include "Velmora/Solving/SolutionsError.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/camera/Camera.hpp"
#include "system/camera/CaptureDevice.hpp"
#include "system/net/FakePathMonitor.hpp"
#include "system/privacy/CameraAuthorization.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace velmora::testing {

using State = CameraViewController::UIState;
using CameraAccess = sys::privacy::CameraAuthorization;

// The text the app shows for a localisation key.
inline std::string text(const std::string& key) {
    return sys::Bundle::main().localizedString(key);
}

inline std::filesystem::path testData(const std::string& name) {
    // getenv gives null when the variable is unset, and a path must not be built from a null
    // pointer.
    const char* folder = std::getenv("VELMORA_TEST_DATA");
    return std::filesystem::path(folder ? folder : "") / name;
}

inline sys::Data readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators hand over the raw bytes, whereas formatted reading would skip
    // whitespace bytes. A file that cannot be opened yields empty data and no exception.
    return sys::Data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const sys::Data& bytes) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read back at once. An existing file is overwritten.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A photo of a printed problem, 480 × 360, as a phone camera takes it.
inline std::filesystem::path photoFixture() {
    return testData("capture/problem-photo.jpg");
}

// Recognition requests the test answers when it wants, on the virtual clock.
class FakeRecognition {
public:
    // Held by shared pointer, so that the list, the cancel function and a delayed answer all refer
    // to the same request.
    struct Request {
        sys::Data jpeg;
        MathPixService::Completion completion;
        bool cancelled = false;
    };

    CaptureEnvironment::Recognize function() {
        // The function points back to this object, so the fake has to outlive every environment
        // that received it.
        return [this](const sys::Data& jpeg, MathPixService::Completion completion) {
            auto request = std::make_shared<Request>(Request{jpeg, std::move(completion)});
            requests.push_back(request);
            // Cancelling only sets a flag for the test to inspect. A cancelled request can still
            // be answered, which lets a test deliver a late result.
            return std::function<void()>([request] { request->cancelled = true; });
        };
    }
    // Request `index` ends with `result` after `delay` on the main loop.
    void answer(std::size_t index, MathPixService::Result result,
                std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
        // An index without a request throws out_of_range, so a test that expected a request fails
        // here and does not read past the list.
        auto request = requests.at(index);
        // Even with no delay the result comes through the main loop, not within this call, so a
        // test has to run the loop, for instance with settle(), before checking the effect.
        sys::mainLoop().postAfter(delay, [request, result] { request->completion(result); });
    }
    sys::ui::Image sentImage(std::size_t index) const {
        return sys::ui::ImageCodec::decode(requests.at(index)->jpeg);
    }

    std::vector<std::shared_ptr<Request>> requests;
};

// Solves the test answers when it wants.
class FakeSolver {
public:
    struct Query {
        std::string text;
        sys::rx::SingleObserver<std::vector<Solution>> observer;
        bool disposed = false;
    };

    CaptureEnvironment::Solve function() {
        return [this](const std::string& text) {
            // The query is recorded when the single is subscribed to, not when the solve function
            // is called, so `queries` counts subscriptions.
            return sys::rx::Single<std::vector<Solution>>::create(
                [this, text](sys::rx::SingleObserver<std::vector<Solution>> observer) {
                    auto query = std::make_shared<Query>(Query{text, std::move(observer)});
                    queries.push_back(query);
                    // Disposal is only noted, as with cancelled recognition, and does not block a
                    // later succeed or fail.
                    return sys::rx::Disposable([query] { query->disposed = true; });
                });
        };
    }
    void succeed(std::size_t index, std::vector<Solution> solutions,
                 std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
        auto query = queries.at(index);
        sys::mainLoop().postAfter(delay, [query, solutions] { query->observer(solutions); });
    }
    void fail(std::size_t index, const std::string& message) {
        auto query = queries.at(index);
        sys::mainLoop().post([query, message] {
            // The observer takes either a list of solutions or an exception pointer, and the
            // latter ends the solve as failed.
            query->observer(std::make_exception_ptr(SolutionsError(message)));
        });
    }

    std::vector<std::shared_ptr<Query>> queries;
};

inline InputEquation problem(const std::string& latex) {
    return InputEquation{latex, latex, latex, false};
}

inline Solution solution(const std::string& title, const std::string& text) {
    Solution made;
    // The title doubles as the id, so solutions that a test must tell apart need different titles.
    made.id = title;
    made.title = title;
    made.text = text;
    made.original = text;
    return made;
}

// Base for tests of the whole screen. A test calls show() first and then acts through the helpers,
// which settle the loop before returning, so their effects can be checked directly. The camera,
// its access status and the overlay slot are process-wide, so they are put back both before and
// after each test.
class CaptureScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Snackbar::registerNib();
        // Comes before any view is made, because the viewfinder takes its limits from the main
        // screen's bounds once, when it is set up.
        sys::ui::Screen::main().usePhoneLayout();
        CameraAccess::shared().reset();
        CameraAccess::shared().setStatus(CameraAccess::Status::authorized);
        sys::camera::Camera::shared().reset();
        NoCameraPermissionVC::removeOverlay();
        canShowTabBar() = true;
        // copy_file throws when its source is missing, so without the fixture photo the folder is
        // left empty and SetUp still completes.
        if (std::filesystem::exists(photoFixture())) {
            std::filesystem::copy_file(photoFixture(), photos.path() / "a.jpg");
        }
        sys::camera::Camera::shared().setPhotoFolder(photos.path());
    }

    void TearDown() override {
        // The overlay sits in a static slot and would otherwise survive into the next test.
        NoCameraPermissionVC::removeOverlay();
        sys::camera::Camera::shared().reset();
        if (auto device = sys::camera::CaptureDevice::defaultVideoDevice()) {
            device->reset();
        }
        sys::camera::PhotoLibrary::shared().setFolder(std::nullopt);
        CameraAccess::shared().reset();
        canShowTabBar() = true;
    }

    CaptureEnvironment environment() {
        CaptureEnvironment made;
        // A fresh monitor each time the screen starts watching, on the path set last.
        made.makePathMonitor = [this] {
            // Kept in `path` too, so that setOnline reports to the monitor made last.
            path = std::make_shared<sys::net::FakePathMonitor>(currentPath);
            return path;
        };
        made.recognize = recognition.function();
        made.solutions = solver.function();
        made.saveToHistory = [this](const InputEquation& equation) {
            // Read at each save, so a test can switch the failure on or off while the screen is
            // already shown.
            if (historyFails) {
                throw std::runtime_error("the records database cannot be opened");
            }
            history.push_back(equation);
        };
        made.reportDiagnostic = [this](const std::string& message) {
            diagnostics.push_back(message);
        };
        made.trackHomePageDisplayed = [this] { ++homePageEvents; };
        return made;
    }

    // The screen shown in the window, appeared.
    void show() {
        camera = sys::ui::make<CameraViewController>(environment());
        navigation = sys::ui::make<sys::ui::NavigationController>(camera);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
    }

    void settle() {
        // The first run finishes pending work, which may change views; layout then places them and
        // can queue new tasks, such as a delayed focus, which the second run picks up.
        loop.runUntilIdle();
        window->layoutIfNeeded();
        loop.runUntilIdle();
    }

    void post(const char* name) {
        sys::NotificationCenter::defaultCenter().post(sys::Notification{name, nullptr, {}});
        settle();
    }
    // Triggers the photo through a notification, without going through a touch on any button.
    void snap() { post(SnapNotification::makeSnap); }
    bool tap(sys::ui::View& view) {
        const bool tapped = sys::ui::testing::tap(view);
        settle();
        return tapped;
    }
    void setOnline(bool online) {
        // Stored before it is reported, so a monitor made later starts on the same path. The
        // monitor exists only once the screen has begun watching, so show() has to come first.
        currentPath = online ? sys::net::NetworkPath{sys::net::PathStatus::satisfied,
                                                     {{"en0", sys::net::InterfaceType::wifi}}}
                             : sys::net::NetworkPath{};
        path->report(currentPath);
        settle();
    }

    // The texts of the snackbars on screen, oldest first.
    std::vector<std::string> snackbars() const {
        std::vector<std::string> texts;
        for (const auto& subview : camera->view()->subviews()) {
            const auto bar = std::dynamic_pointer_cast<Snackbar>(subview);
            // The bar holds its label weakly, so the label may already be gone; such a bar is left
            // out, while a label without text counts as an empty string.
            const auto label = bar ? bar->label.lock() : nullptr;
            if (label) {
                texts.push_back(label->text().value_or(""));
            }
        }
        return texts;
    }
    std::string lastSnackbar() const {
        const auto texts = snackbars();
        return texts.empty() ? std::string() : texts.back();
    }

    // Members are destroyed in reverse order, so the loop goes last, after the screen, the window
    // and the fakes whose callbacks the screen holds. Keep the screen's members below the fakes.
    sys::TestMainLoop loop;
    sys::testing::TemporaryFolder photos{"capture-photos"};
    // Starts as the same default value that setOnline(false) assigns, so a newly shown screen is
    // offline until a test calls setOnline(true).
    sys::net::NetworkPath currentPath;
    std::shared_ptr<sys::net::FakePathMonitor> path;
    FakeRecognition recognition;
    FakeSolver solver;
    std::vector<InputEquation> history;
    bool historyFails = false;
    std::vector<std::string> diagnostics;
    int homePageEvents = 0;
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    std::shared_ptr<CameraViewController> camera;
    std::shared_ptr<sys::ui::NavigationController> navigation;
};

} // namespace velmora::testing
