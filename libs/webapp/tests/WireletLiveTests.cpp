/*
 * Tests the client that liveWirelet() assembles, with a fake bridge in place of the web engine and
 * a download result chosen by the test. start() plays the page's part: it waits until the page is
 * asked for, sends webLibraryStarted and lets the client finish. Trigger tests then take the
 * recorded web call and answer it through its callback, or call Wirelet.present and
 * Wirelet.dismiss as the page would. Results are read from the recorded events, the staff
 * settings, root's presented controller and completions. Client work runs as tasks on the loop, so
 * tests wait for such an effect before checking it.
 */
#include "libs/testing/Recorders.hpp"
#include "libs/webapp/Implementation/Staff/PresentWebAppHook.hpp"
#include "libs/webapp/Implementation/WireletLive.hpp"
#include "libs/webapp/Interface/WireletFunction.hpp"
#include "libs/webapp/tests/FakeBridge.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace wirelet {
namespace {

using namespace std::chrono_literals;
using secretmenu::AccessLevel;
using secretmenu::SecretMenuItem;
using sys::ui::testing::pump;

const sys::URL builtIn = sys::URL::fileURLWithPath("/app/dist/index.html");

sys::Task<DownloadResult> yield(DownloadResult result) {
    // The parameter is copied into the coroutine frame, so the caller's result need not outlive
    // the task.
    co_return result;
}

sys::Task<void> loadPage(std::shared_ptr<ViewControllerHolder> holder,
                         std::shared_ptr<sys::ui::ViewController> screen, WebBridge fake,
                         sys::URL page) {
    // The screen goes into the holder before the page is asked for, so whoever sees the page in
    // startedPages() can already present it.
    holder->set(screen);
    co_await fake.start(std::move(page));
}

class WireletLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        sys::ui::Application::shared().removeAllWindows();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        pump();
        fake.lurkwell = recording.client();
    }
    void TearDown() override {
        pump(2s);
        // The hook is process-wide, so one left set would carry this test's client into the next
        // test.
        setPresentWebAppHook({});
        sys::ui::Application::shared().removeAllWindows();
    }

    Wirelet client(DownloadResult result) {
        secretmenu::SecretMenu menu = secretmenu::SecretMenu::noop();
        // The menu is a noop but for this entry. It calls the provider at once, so registered
        // holds the items as they were when the client registered them.
        menu._registerItems = [this](AccessLevel level, const auto& provider) {
            registered.emplace_back(level, provider());
        };
        Wirelet::Configuration configuration{
            {*sys::URL::fromString("https://example.com/versions.json"), builtIn, "key"}, {}};
        return liveWirelet(
            configuration, vesko.client(), recording.client(), menu,
            WireletLiveParts{
                [result](const DownloadConfiguration&, const lurkwell::Lurkwell&) {
                    // Copies the result into the closure, so the download can be asked for after
                    // client() has returned; the configuration is ignored.
                    return [result] { return yield(result); };
                },
                [this](std::shared_ptr<ViewControllerHolder> holder, const lurkwell::Lurkwell&) {
                    WebBridge bridge = fake.bridge();
                    // Wraps the fake's start so that the screen is in the holder first. The call
                    // then goes on to another bridge of the same fake, which still records the
                    // page.
                    bridge.start = [holder, screen = webAppScreen,
                                    fake = fake.bridge()](sys::URL page) {
                        return loadPage(holder, screen, fake, std::move(page));
                    };
                    return bridge;
                },
                WireletStaffSettings(staffDefaults), sys::UserDefaults::inMemory()});
    }

    template <class T>
    T run(sys::Task<T> task) {
        auto handle = sys::spawn(loop, std::move(task));
        loop.runUntil([&] { return handle.isDone(); });
        return handle.get();
    }
    std::optional<std::string> web(const std::string& name, const std::string& input = "{}") {
        auto answer = run(fake.call(name, input));
        pump(1s);
        return answer;
    }
    // Starts the client with the web app announcing itself once its page is asked for.
    void start(Wirelet& wirelet) {
        auto handle = sys::spawn(loop, wirelet.start());
        // Stops at the first page request, or when start() ends without one. The announcement has
        // to follow, because without it start() would wait for its 15 s timeout.
        loop.runUntil([&] { return handle.isDone() || !fake.startedPages().empty(); });
        web("Wirelet.webLibraryStarted");
        loop.runUntil([&] { return handle.isDone(); });
        handle.get();
    }
    std::vector<std::vector<std::string>> categories() const {
        std::vector<std::vector<std::string>> all;
        for (const auto& event : recording.all()) {
            all.push_back(event.categories);
        }
        return all;
    }
    bool reported(const std::vector<std::string>& path) const {
        // Kept in a variable because categories() returns a new vector: begin and end of two calls
        // would not belong together. Whole paths are compared, so a prefix does not count.
        const auto all = categories();
        return std::find(all.begin(), all.end(), path) != all.end();
    }
    Wirelet::TriggerCompletion recordCompletion() {
        return [this](bool value) -> sys::Task<void> {
            completions.push_back(value);
            // Reads the staff state at the moment the completion runs, which shows whether the
            // trigger's name was removed before that and not merely by the end of the test.
            triggerAtCompletion.push_back(
                WireletStaffSettings(staffDefaults).storedText(StaffKey::currentTrigger));
            co_return;
        };
    }
    void waitForWebCalls(std::size_t count) {
        loop.runUntil([&] { return fake.webCalls().size() >= count; });
    }

    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> window = sys::ui::make<sys::ui::Window>();
    std::shared_ptr<sys::ui::ViewController> root = sys::ui::make<sys::ui::ViewController>();
    std::shared_ptr<sys::ui::ViewController> webAppScreen =
        sys::ui::make<sys::ui::ViewController>();
    testsupport::RecordingLurkwell recording;
    testsupport::RecordingVesko vesko;
    testing::FakeBridge fake;
    // The client and the settings objects the tests make read and write this one store.
    sys::UserDefaults staffDefaults = sys::UserDefaults::inMemory();
    std::vector<std::pair<AccessLevel, std::vector<SecretMenuItem>>> registered;
    std::vector<bool> completions;
    std::vector<std::optional<std::string>> triggerAtCompletion;
};

TEST_F(WireletLiveTest, StartRegistersEverythingBeforeLoadingTheBuiltInCopy) {
    auto wirelet = client(DownloadResult{DownloadResult::Hardcoded{builtIn}});
    start(wirelet);

    EXPECT_EQ(
        fake.exposedNames(),
        (std::vector<std::string>{
            "Helper.log", "Helper.assertionFailure", "Helper.fatalError", "Wirelet.present",
            "Wirelet.dismiss", "Wirelet.webLibraryStarted", "Analytics.trackDebugEvent",
            "Analytics.trackUserEvent", "Analytics.trackFailableOperation", "NativeStorage.get",
            "NativeStorage.set", "NativeStorage.remove", "LanguageProvider.getLanguage",
            "SecretMenu.dismissWebApp", "SecretMenu.getIsTestingModeVisible"}));
    EXPECT_EQ(fake.startedPages(), std::vector<std::string>{builtIn.absoluteString()});
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].first, AccessLevel::vorbin);
    EXPECT_EQ(registered[0].second.at(0).content()->titleProvider(),
              "Wirelet - For Developers and QA");

    const WireletStaffSettings staff(staffDefaults);
    EXPECT_TRUE(staff.storedFlag(StaffKey::isShowingHardcodedWebApp));
    EXPECT_EQ(staff.storedText(StaffKey::currentWebAppVersion), "hardcoded");
    EXPECT_TRUE(reported({"wirelet", "ios-library", "setup", "started"}));
    EXPECT_TRUE(reported({"wirelet", "ios-library", "setup", "completed"}));

    // The page sends an empty info, so the current_web_app entry found below was added on the
    // native side.
    web("Analytics.trackDebugEvent", R"({"severity":"info","categories":["x"],"info":{}})");
    EXPECT_EQ(recording.all().back().info,
              (tamblin::JSONValue::Object{
                  {"current_web_app",
                   tamblin::JSONValue::object({{"kind", "hardcoded"}, {"url", "hardcoded"}})}}));
}

TEST_F(WireletLiveTest, ADownloadedBuildIsNamedByItsURL) {
    const auto page = sys::URL::fileURLWithPath("/docs/wirelet/web/3.1/app/index.html");
    auto wirelet = client(
        DownloadResult{DownloadResult::Downloaded{"https://cdn.example/web/3.1/app.zip", page}});
    start(wirelet);
    const WireletStaffSettings staff(staffDefaults);
    EXPECT_FALSE(staff.storedFlag(StaffKey::isShowingHardcodedWebApp));
    // The stored version is the download's URL, while the page started is the local file.
    EXPECT_EQ(staff.storedText(StaffKey::currentWebAppVersion),
              "https://cdn.example/web/3.1/app.zip");
    EXPECT_EQ(fake.startedPages(), std::vector<std::string>{page.absoluteString()});
    web("Analytics.trackDebugEvent", R"({"severity":"info","categories":["x"],"info":{}})");
    EXPECT_EQ(recording.all().back().info.at("current_web_app"),
              tamblin::JSONValue::object(
                  {{"kind", "downloaded"}, {"url", "https://cdn.example/web/3.1/app.zip"}}));
}

TEST_F(WireletLiveTest, StartGivesUpWaitingForTheWebAppAfterItsTimeout) {
    auto wirelet = client(DownloadResult{DownloadResult::Hardcoded{builtIn}});
    auto handle = sys::spawn(loop, wirelet.start());
    loop.runUntil([&] { return !fake.startedPages().empty(); });
    // Lets the client begin its wait before the clock moves: after 14 s it still waits, and the
    // 15th second ends it.
    loop.runUntilIdle();
    loop.advance(14s);
    loop.runUntilIdle();
    EXPECT_FALSE(handle.isDone());
    loop.advance(1s);
    loop.runUntil([&] { return handle.isDone(); });
    handle.get();
    EXPECT_TRUE(reported({"wirelet", "ios-library", "setup", "failed"}));
    EXPECT_FALSE(reported({"wirelet", "ios-library", "setup", "completed"}));
}

TEST_F(WireletLiveTest, ATriggerIsNamedInTheStaffStateUntilItsCompletionRuns) {
    auto wirelet = client(DownloadResult{DownloadResult::Hardcoded{builtIn}});
    start(wirelet);
    wirelet.evaluateTrigger("appOpen", WireletNavigation::modal(), recordCompletion());
    // No loop turn has been made since the call, so the name is stored by evaluateTrigger itself
    // and not by a later task.
    EXPECT_EQ(WireletStaffSettings(staffDefaults).storedText(StaffKey::currentTrigger), "appOpen");
    waitForWebCalls(1);
    const auto call = fake.webCalls().at(0);
    EXPECT_EQ(call.functionName, "evaluateTrigger");
    EXPECT_EQ(call.inputJSON, "\"appOpen\"");

    // A success answer is only reported; showing the screen is left to the page's own present
    // call.
    call.callback(WebOutput(WebOutput::Success{}));
    loop.runUntil(
        [&] { return reported({"wirelet", "ios-library", "evaluate_trigger_succeeded"}); });
    web("Wirelet.present");
    EXPECT_EQ(root->presentedViewController(), webAppScreen);
    web("Wirelet.dismiss", "false");
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(completions, std::vector<bool>{false});
    // One entry, holding nullopt: the name was already gone when the completion ran.
    EXPECT_EQ(triggerAtCompletion, std::vector<std::optional<std::string>>{std::nullopt});
}

TEST_F(WireletLiveTest, AnErrorAnswerEndsTheTriggerWithTrue) {
    auto wirelet = client(DownloadResult{DownloadResult::Hardcoded{builtIn}});
    start(wirelet);
    wirelet.evaluateTrigger("appOpen", WireletNavigation::modal(), recordCompletion());
    waitForWebCalls(1);
    fake.webCalls().at(0).callback(WebOutput(WebOutput::Error{"no"}));
    loop.runUntil([&] { return !completions.empty(); });
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(triggerAtCompletion, std::vector<std::optional<std::string>>{std::nullopt});
    EXPECT_TRUE(
        reported({"wirelet", "ios-library", "assertion_failure", "evaluate_trigger_failed"}));

    // A second error answer for the ended trigger only reports.
    fake.webCalls().at(0).callback(WebOutput(WebOutput::Error{"no"}));
    pump(1s);
    loop.runUntilIdle();
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(WireletLiveTest, ATriggerBeforeTheWebAppAnnouncedItselfEndsAtOnce) {
    auto wirelet = client(DownloadResult{DownloadResult::Hardcoded{builtIn}});
    // start() was not called, so the page is not asked: the trigger fails on the native side and
    // reports the same error as a refusal by the page.
    wirelet.evaluateTrigger("appOpen", WireletNavigation::modal(), recordCompletion());
    loop.runUntil([&] { return !completions.empty(); });
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_TRUE(fake.webCalls().empty());
    EXPECT_TRUE(
        reported({"wirelet", "ios-library", "assertion_failure", "evaluate_trigger_failed"}));
}

TEST_F(WireletLiveTest, OnlyTheLatestOfTwoTriggersCompletes) {
    auto wirelet = client(DownloadResult{DownloadResult::Hardcoded{builtIn}});
    start(wirelet);
    std::vector<std::string> called;
    wirelet.evaluateTrigger("first", WireletNavigation::modal(),
                            [&called](bool) -> sys::Task<void> {
                                called.push_back("first");
                                co_return;
                            });
    waitForWebCalls(1);
    wirelet.evaluateTrigger("second", WireletNavigation::modal(), recordCompletion());
    // Both triggers reach the page, and neither is answered or shown. The dismiss therefore ends
    // the pending one, which is the second, with its own true.
    waitForWebCalls(2);
    web("Wirelet.dismiss", "true");
    loop.runUntil([&] { return !completions.empty(); });
    EXPECT_TRUE(called.empty());
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(WireletLiveTest, AppModulesExposeAndRemoveByModuleName) {
    auto wirelet = client(DownloadResult{DownloadResult::Hardcoded{builtIn}});
    const auto get = [](const char* value) {
        return WireletFunction<CodableVoid, std::string>::makeVoidInput(
            "get", [value]() -> sys::Task<std::string> { co_return value; });
    };
    wirelet.exposeFunction("Settings", get("s"));
    wirelet.exposeFunction("SettingsX", get("x"));
    // Exposing is done by a task, so the name has to be waited for; start() is not needed for it.
    loop.runUntil([&] { return fake.exposedNames().size() == 2; });
    EXPECT_EQ(web("Settings.get"), R"({"data":"s","type":"success"})");

    wirelet.exposeFunction("Settings", get("again"));
    // The fake lists the repeated name too, so the count reaches 3 while the first function keeps
    // answering.
    loop.runUntil([&] { return fake.exposedNames().size() == 3; });
    EXPECT_EQ(web("Settings.get"), R"({"data":"s","type":"success"})") << "the first one stays";

    // Matches the module name and not a prefix: SettingsX stays although it begins with Settings.
    wirelet.remove("Settings");
    loop.runUntil([&] { return fake.removedModules().size() == 1; });
    EXPECT_EQ(web("Settings.get"), std::nullopt);
    EXPECT_EQ(web("SettingsX.get"), R"({"data":"x","type":"success"})");
}

TEST_F(WireletLiveTest, TheStaffHookPresentsTheScreenOnceItExists) {
    auto wirelet = client(DownloadResult{DownloadResult::Hardcoded{builtIn}});
    // The client exists but has not started, so the holder is empty and the hook shows nothing.
    callPresentWebAppHook();
    pump(1s);
    loop.runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    start(wirelet);
    // start() has filled the holder through loadPage(), and no trigger is needed for the hook to
    // present.
    callPresentWebAppHook();
    loop.runUntil([&] { return root->presentedViewController() != nullptr; });
    EXPECT_EQ(root->presentedViewController(), webAppScreen);
}

} // namespace
} // namespace wirelet
