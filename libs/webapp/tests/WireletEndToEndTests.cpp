/*
 * Runs the live client with the real web engine on the fixture page, from start to release.
 * client() builds it from a built-in copy and in-memory settings, and keeps the holder through
 * which screen() and evaluate() reach the page. start() has to run first, since the page state
 * read afterwards is set up while the page loads. The engine works in real time, so waits use
 * pumpUntil() with limits in place of a moved clock.
 */
#include "libs/testing/Recorders.hpp"
#include "libs/webapp/Implementation/Bridge/WebBridgeLive.hpp"
#include "libs/webapp/Implementation/View/WireletViewController.hpp"
#include "libs/webapp/Implementation/WireletLive.hpp"
#include "system/foundation/Locale.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

namespace wirelet {
namespace {

using namespace std::chrono_literals;
using sys::ui::testing::pumpUntil;

sys::Task<DownloadResult> builtInCopy(sys::URL page) {
    // A coroutine function and not a coroutine lambda: its by-value parameter lives in the
    // coroutine frame, while a lambda's closure would have to outlive the task.
    co_return DownloadResult{DownloadResult::Hardcoded{std::move(page)}};
}

// The fixture web app (tests/fixtures/webapp) in the live client over the real engine.
class WireletEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        sys::ui::Application::shared().removeAllWindows();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        sys::ui::testing::pump();
    }
    void TearDown() override {
        sys::ui::testing::pump(2s);
        sys::ui::Application::shared().removeAllWindows();
    }

    static sys::URL fixturePage() {
        const char* data = std::getenv("VELMORA_TEST_DATA");
        // The fixtures directory is a sibling of the data directory: /x/data gives
        // /x/data/../fixtures/webapp/index.html, normalised to /x/fixtures/webapp/index.html.
        // Without the variable the path is relative, ../fixtures/webapp/index.html.
        return sys::URL::fileURLWithPath(
            (std::filesystem::path(data ? data : "") / ".." / "fixtures" / "webapp" / "index.html")
                .lexically_normal()
                .string());
    }
    Wirelet client() {
        Wirelet::Configuration configuration{
            {*sys::URL::fromString("https://example.com/versions.json"), fixturePage(), "key"}, {}};
        return liveWirelet(
            configuration, vesko.client(), recording.client(), secretmenu::SecretMenu::noop(),
            WireletLiveParts{[](const DownloadConfiguration& download, const lurkwell::Lurkwell&) {
                                 return [page = download.hardcodedWebAppURL] {
                                     return builtInCopy(page);
                                 };
                             },
                             [this](std::shared_ptr<ViewControllerHolder> made,
                                    const lurkwell::Lurkwell& lurkwell) {
                                 // Shares the client's holder with the test. It is set while the
                                 // bridge is made, so screen() may be called only after that.
                                 holder = made;
                                 return liveWebBridge(std::move(made), lurkwell);
                             },
                             WireletStaffSettings(sys::UserDefaults::inMemory()),
                             sys::UserDefaults::inMemory()});
    }
    std::shared_ptr<WireletViewController> screen() const {
        // Null while the holder has no view controller or one of another type; callers dereference
        // it, so they need the screen to exist.
        return std::dynamic_pointer_cast<WireletViewController>(holder->value());
    }
    std::string evaluate(const std::string& script) {
        // Shared with the callback, which may still come after the wait has timed out and this
        // function has returned.
        auto result = std::make_shared<std::optional<std::string>>();
        screen()->webView()->evaluateJavaScript(
            "JSON.stringify(" + script + ")", [result](const sys::web::ScriptResult& ended) {
                const auto* value = std::get_if<sys::web::ScriptValue>(&ended);
                // JSON.stringify turns results into text and leaves strings in their quotes, which
                // is why the language check below looks for a leading quote. A script failure or a
                // value that is not text becomes "error".
                const auto* text = value ? value->get<std::string>() : nullptr;
                *result = text ? *text : "error";
            });
        pumpUntil([&] { return result->has_value(); }, 60s);
        return result->value_or("timeout");
    }
    // The shown web app, checked, and written to VELMORA_SCREENSHOT_DIR when that is set. The
    // snapshot the engine takes when the load finishes predates the page's first painted text, so
    // fresh ones are taken after two animation frames have passed, until the page shows (a slow
    // build can paint later than two frames), for at most 30 s.
    void savePicture(const char* name) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        std::vector<std::string> faults;
        // Takes at least one picture; the first without faults ends the loop, and otherwise the
        // faults of the last one are reported.
        do {
            evaluate(
                "new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(1))))");
            bool taken = false;
            screen()->webView()->takeSnapshot(
                [&taken](const std::optional<sys::ui::Image>&) { taken = true; });
            ASSERT_TRUE(pumpUntil([&] { return taken; }, 60s));
            faults = sys::ui::testing::takePicture(*window, name);
        } while (!faults.empty() && std::chrono::steady_clock::now() < deadline);
        EXPECT_TRUE(faults.empty()) << name << ": " << ::testing::PrintToString(faults);
    }
    Wirelet::TriggerCompletion record() {
        return [this](bool value) -> sys::Task<void> {
            completions.push_back(value);
            co_return;
        };
    }

    sys::TestMainLoop loop;
    // A fixed size, so that the page's layout and its picture do not depend on a default.
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    std::shared_ptr<sys::ui::ViewController> root = sys::ui::make<sys::ui::ViewController>();
    testsupport::RecordingLurkwell recording;
    testsupport::RecordingVesko vesko;
    std::shared_ptr<ViewControllerHolder> holder;
    std::vector<bool> completions;
};

TEST_F(WireletEndToEndTest, TheFixtureWebAppStartsCallsTheModulesAndAnswersTriggers) {
    auto wirelet = client();
    auto started = sys::spawn(loop, wirelet.start());
    ASSERT_TRUE(pumpUntil([&] { return started.isDone(); }, 60s));
    started.get();
    // start() can also end because the page stayed silent, so its end alone proves nothing; the
    // completed event does.
    bool completed = false;
    for (const auto& event : recording.all()) {
        completed = completed ||
                    event.categories ==
                        std::vector<std::string>{"wirelet", "ios-library", "setup", "completed"};
    }
    EXPECT_TRUE(completed) << "the page announced itself";

    EXPECT_EQ(evaluate("window.stored"), "1");
    EXPECT_TRUE(evaluate("window.language").starts_with("\"" + sys::Locale::current().identifier));
    EXPECT_EQ(evaluate("window.testingMode"), "false");
    ASSERT_FALSE(vesko.all().empty());
    EXPECT_EQ(vesko.all()[0].name, "opened");

    wirelet.evaluateTrigger("appOpen", WireletNavigation::modal(), record());
    ASSERT_TRUE(pumpUntil([&] { return root->presentedViewController() == screen(); }, 60s));
    savePicture("webapp.png");
    // The && 1 makes the script's result a plain number in place of whatever native returns. The
    // false is what the completion then receives.
    evaluate("native('Wirelet.dismiss', false) && 1");
    ASSERT_TRUE(pumpUntil([&] { return !completions.empty(); }, 60s));
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_TRUE(pumpUntil([&] { return root->presentedViewController() == nullptr; }, 60s));

    // The test sends no dismiss for this one; its completion runs with true all the same.
    wirelet.evaluateTrigger("unknown", WireletNavigation::modal(), record());
    ASSERT_TRUE(pumpUntil([&] { return completions.size() == 2; }, 60s));
    EXPECT_EQ(completions, (std::vector<bool>{false, true}));

    // The client gone, its web app view and web view go with it: a web view left behind would
    // post the engine's messages to this test's main loop after the loop has ended.
    const std::weak_ptr<sys::web::WebView> webView = screen()->webView();
    wirelet = Wirelet{};
    // The test shares the holder, so dropping the client alone would not let its view controller
    // go.
    holder.reset();
    EXPECT_TRUE(pumpUntil([&] { return webView.expired(); }, 10s));
}

} // namespace
} // namespace wirelet
