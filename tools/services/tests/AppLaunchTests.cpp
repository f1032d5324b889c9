// The app against the local services, with its live clients: a person's first launch through the
// legal screen, the consent banner and the onboarding to the main screen's tabs, driven as a
// person would; the web app the launch started, downloaded from the local app server, showing
// its page; then the velmora program relaunching headless to the main screen for that user.
#include "Velmora/App/AppDelegate.hpp"
#include "Velmora/App/AppStoryboards.hpp"
#include "Velmora/App/Driving/Controllers.hpp"
#include "Velmora/App/Driving/FirstLaunch.hpp"
#include "Velmora/App/LaunchScreenViewController.hpp"
#include "Velmora/Articles/Controllers/ArticleDetailsViewController.hpp"
#include "Velmora/Articles/Controllers/ArticlesListViewController.hpp"
#include "Velmora/Articles/Views/ArticleCell.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Main/TabBarViewController.hpp"
#include "libs/webapp/Implementation/View/WireletViewController.hpp"
#include "platform/config/Cipher.hpp"
#include "system/privacy/CameraAuthorization.hpp"
#include "system/sdk/adnetworks/AdNetworkPrivacy.hpp"
#include "system/sdk/skeleton/Skeleton.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <regex>
#include <sstream>
#include <utility>

namespace tools {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A key of 16 lower-case hexadecimal characters, new for each run.
std::string freshPlatformsKey() {
    std::random_device device;
    std::string key;
    for (int index = 0; index < 16; ++index) {
        key += "0123456789abcdef"[device() % 16];
    }
    return key;
}

// The velmora program run to its end with `arguments`; gives its exit status (-1 when a signal
// ended it) and its standard output.
struct ProgramRun {
    int status = -1;
    std::string output;
};

ProgramRun runProgram(std::vector<std::string> arguments, std::chrono::seconds limit) {
    int output[2];
    EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    arguments.insert(arguments.begin(), VELMORA_PROGRAM);
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    ProgramRun run;
    if (spawned != 0) {
        ::close(output[0]);
        ADD_FAILURE() << "cannot start " << argv[0];
        return run;
    }
    // a real limit only keeps a launch that never gets there from hanging the run
    const auto end = std::chrono::steady_clock::now() + limit;
    pollfd readable{output[0], POLLIN, 0};
    while (std::chrono::steady_clock::now() < end && ::poll(&readable, 1, 100) >= 0) {
        if (readable.revents == 0) {
            continue;
        }
        char buffer[512];
        const auto count = ::read(output[0], buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        run.output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(output[0]);
    if (std::chrono::steady_clock::now() >= end) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (WIFSIGNALED(status)) {
        run.output += "\n(ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    }
    return run;
}

// The app's main bundle, and the platforms' shared instance that reads its folder, are made once
// per process on first use, from the bundle folder set at that moment: the app's bundle does not
// move while it runs. Another suite may have made them before this one (the answers' localized
// strings do), and a repeat of this suite would find the folder of the first run gone: so the copy
// of the app's bundle, with its platform configuration encrypted with a key made for the run, is
// set for the whole program before any test runs and lives until the program ends.
class AppBundleEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (folder_) {
            return; // a repeat: the bundle of the first run stays the main one
        }
        folder_ = std::make_unique<sys::testing::TemporaryFolder>("velmora-app-bundle");
        const fs::path bundle = folder_->path() / "bundle";
        fs::copy(VELMORA_APP_RESOURCES, bundle, fs::copy_options::recursive);
        const std::string key = freshPlatformsKey();
        std::ifstream source(PLATFORMS_CONFIG_SOURCE, std::ios::binary);
        const std::string plain{std::istreambuf_iterator<char>(source), {}};
        std::ofstream(bundle / tilvane::Platforms::configurationResourceName, std::ios::trunc)
            << tilvane::encryptData(sys::Data(plain.begin(), plain.end()), key);
        ::setenv("VELMORA_BUNDLE_DIR", bundle.c_str(), 1);
        ::setenv(tilvane::Platforms::keySettingName, key.c_str(), 1);
    }

private:
    // Removed when the program ends (the test framework never deletes its environments).
    static inline std::unique_ptr<sys::testing::TemporaryFolder> folder_;
};

[[maybe_unused]] const auto* const appBundle =
    ::testing::AddGlobalTestEnvironment(new AppBundleEnvironment);

// The app's other process-wide settings point into folders of this suite: its home (stores, user
// defaults) and its keychain. The services' app-side configuration is the app's --config.
class AppLaunchTest : public testing::ServicesTrustedProcessWideFixture {
protected:
    static void SetUpTestSuite() {
        ServicesTrustedProcessWideFixture::SetUpTestSuite();
        if (!processLoop_) {
            processLoop_ = new sys::TestMainLoop();
        }
        folder_ = std::make_unique<sys::testing::TemporaryFolder>("velmora-app");
        configuration().write(configurationFile());
        const auto set = [](const char* name, const std::string& value) {
            settings_.push_back(
                std::make_unique<sys::testing::ScopedEnvironmentVariable>(name, value.c_str()));
        };
        set("VELMORA_HOME", (folder_->path() / "home").string());
        set("VELMORA_KEYCHAIN_DIR", (folder_->path() / "keychain").string());
        set("VELMORA_PREFERRED_LANGUAGES", "en-US");
    }
    static void TearDownTestSuite() {
        settings_.clear();
        folder_.reset();
        ServicesTrustedProcessWideFixture::TearDownTestSuite();
    }

    static fs::path configurationFile() { return folder_->path() / "services.json"; }

    // Runs the main loop until `done`, at most `limit` of real time: the services and the live
    // clients answer on their own threads, and the virtual clock moves on by 100 ms after every
    // 20 ms of real time so that the screens' animations and delayed steps run meanwhile.
    bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = 120s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) {
            const auto slice = std::chrono::steady_clock::now() + 20ms;
            loop.runUntil([&] { return done() || std::chrono::steady_clock::now() > slice; });
            loop.advance(100ms);
        }
        return done();
    }

    // Lets animations and delayed steps of the screens run.
    void settle() {
        loop.runUntilIdle();
        loop.advance(1s);
    }

    // The live clients are the process's (the app's bootstrap client lives until it ends), and
    // so are the tasks they leave waiting on the main loop: the loop lives as long.
    sys::TestMainLoop& loop = *processLoop_;

private:
    static inline sys::TestMainLoop* processLoop_ = nullptr;
    static inline std::unique_ptr<sys::testing::TemporaryFolder> folder_;
    static inline std::vector<std::unique_ptr<sys::testing::ScopedEnvironmentVariable>> settings_;
};

void save(sys::ui::View& view, const char* name) {
    const auto faults = sys::ui::testing::takePicture(view, name);
    EXPECT_TRUE(faults.empty()) << name << ": " << ::testing::PrintToString(faults);
}

TEST_F(AppLaunchTest, APersonGoesThroughTheFirstLaunchThenTheProgramRelaunchesToTheMainScreen) {
    // The app launches once per process, as on a phone, and keeps what that launch made for the
    // rest of it: the platforms' shared instance runs its SDKs once and ignores later runs, the
    // shared keychain store stays on the folder of the first launch, the main screen handed over
    // stays the active one, and the web app client's start is the process's. A second launch in
    // the same process (a repeat of this test) would not be a first launch, so it is not made.
    static bool launched = false;
    if (std::exchange(launched, true)) {
        GTEST_SKIP() << "The app launches once per process and this process has launched it: "
                        "run the first launch again in a new process.";
    }
    sys::ui::PangoTextEngine::install();
    velmora::registerAppStoryboards();
    auto& camera = sys::privacy::CameraAuthorization::shared();
    camera.setAnswer(sys::privacy::CameraAuthorization::Status::authorized);
    auto delegate = std::make_shared<velmora::AppDelegate>(velmora::AppDelegateEnvironment::live(
        velmora::AppBuildSettings::fromFile(configurationFile())));
    auto& application = sys::ui::Application::shared();
    application.setDelegate(delegate);
    application.launch({});
    auto window = delegate->window();
    ASSERT_TRUE(std::dynamic_pointer_cast<velmora::LaunchScreenViewController>(
        window->rootViewController()));
    save(*window, "launch-screen.png");

    // The post-launch closure hands the flow over; the legal screen follows the setup, then the
    // consent banner once the backend has taken the acceptance, then the onboarding over the
    // main screen: the tracking question answers itself, the camera and notification steps each
    // take the button.
    loop.advance(velmora::AppDelegate::postLaunchDelay);
    velmora::driving::Pace pace;
    pace.waitFor = [this](const std::function<bool()>& done, std::chrono::seconds limit) {
        return waitFor(done, limit);
    };
    pace.settle = [this] { settle(); };
    const auto walk = velmora::driving::passFirstLaunch(window, pace);
    EXPECT_TRUE(walk.acceptedLegal);
    EXPECT_TRUE(walk.acceptedConsent);
    EXPECT_LE(walk.onboardingSteps, 2) << "a tracking step and two permission steps at most";
    ASSERT_TRUE(delegate->mainVC);
    settle();

    // The consent given on the banner reached the services the trackers switch (AppLovin's on
    // a pool thread).
    EXPECT_EQ(sys::sdk::AppServices::shared().consent()["analytics_storage"], "granted");
    EXPECT_TRUE(waitFor([] {
        return sys::sdk::AdNetworkPrivacy::shared().flag("AppLovin", "hasUserConsent") == "true";
    }));

    // The main screen with its tabs, switched by taps (the education tab below).
    auto main = velmora::activeMainViewController();
    ASSERT_TRUE(main && main->tabBar) << sys::ui::testing::viewTree(*window);
    EXPECT_EQ(window->rootViewController(), main);
    EXPECT_TRUE(sys::ui::testing::findViewWithText(window, "Snap a photo of your math problem"));
    const auto& bar = main->tabBar->tabBar;
    for (const auto& [item, screen] :
         std::vector<std::pair<std::shared_ptr<sys::ui::View>, const char*>>{
             {bar->quizButton, "Recent quizzes"},
             {bar->snapButton, "Snap a photo of your math problem"}}) {
        ASSERT_TRUE(sys::ui::testing::tap(*item)) << screen;
        settle();
        EXPECT_TRUE(sys::ui::testing::findViewWithText(window, screen)) << screen;
    }

    // The education tab pages the app server's articles; the first, new one opens on its page
    // and is no longer "New" back on the list.
    ASSERT_TRUE(sys::ui::testing::tap(*bar->educationButton));
    auto list =
        velmora::driving::findController<velmora::articles::ArticlesListViewController>(main);
    ASSERT_TRUE(list);
    std::shared_ptr<velmora::articles::ArticleCell> card;
    ASSERT_TRUE(waitFor([&] {
        card = std::dynamic_pointer_cast<velmora::articles::ArticleCell>(
            list->collectionView()->cellForItem({0, 0}));
        return card && !sys::sdk::skeleton::isSkeletonActive(*list->collectionView());
    })) << sys::ui::testing::viewTree(*window);
    EXPECT_EQ(list->presenter->articles().size(), 10u);
    EXPECT_EQ(list->presenter->total(), 25);
    EXPECT_FALSE(card->newView->isHidden());
    ASSERT_TRUE(sys::ui::testing::tap(*card));
    std::shared_ptr<velmora::articles::ArticleDetailsViewController> page;
    ASSERT_TRUE(waitFor([&] {
        page = std::dynamic_pointer_cast<velmora::articles::ArticleDetailsViewController>(
            list->navigationController()->topViewController());
        return page && !sys::sdk::skeleton::isSkeletonActive(*page->webContentWrapperView);
    })) << "the article's content loads";
    EXPECT_EQ(page->article.title, "Study habits for maths");
    const auto back =
        sys::ui::testing::findBarButton(window, *page->navigationItem()->leftBarButtonItem());
    ASSERT_TRUE(back) << sys::ui::testing::viewTree(*window);
    ASSERT_TRUE(sys::ui::testing::tap(*back)) << "the back item is in a finger's reach\n"
                                              << sys::ui::testing::viewTree(*window);
    settle();
    EXPECT_EQ(list->navigationController()->topViewController(), list);
    card = std::dynamic_pointer_cast<velmora::articles::ArticleCell>(
        list->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->newView->isHidden()) << "viewed";

    // The web app: the launch started the app's client, which downloaded the demo bundle from
    // the local app server and loaded it; the trigger the app gives when it opens without the
    // onboarding makes the demo show itself, with its page in the web view.
    delegate->environment().wirelet.evaluateTrigger("appOpen");
    std::shared_ptr<wirelet::WireletViewController> webApp;
    ASSERT_TRUE(waitFor([&] {
        webApp = velmora::driving::findController<wirelet::WireletViewController>(
            window->rootViewController());
        return webApp && webApp->presentingViewController();
    })) << sys::ui::testing::viewTree(*window);
    const auto webPage = webApp->webView()->url();
    ASSERT_TRUE(webPage);
    const std::string path = webPage->path();
    EXPECT_TRUE(std::regex_search(path, std::regex("/wirelet/[0-9a-f]{64}/index\\.html$")))
        << "a build's own folder: " << path;
    std::optional<std::string> shown;
    ASSERT_TRUE(waitFor([&] {
        webApp->webView()->evaluateJavaScript(
            "document.querySelector('h1').textContent + ' | ' + "
            "document.getElementById('trigger').textContent",
            [&shown](const sys::web::ScriptResult& result) {
                const auto* value = std::get_if<sys::web::ScriptValue>(&result);
                if (const auto* text = value ? value->get<std::string>() : nullptr) {
                    shown = *text;
                }
            });
        sys::ui::testing::pump(100ms);
        return shown.has_value();
    }));
    EXPECT_EQ(*shown, "Welcome to Ardeno | appOpen");
    bool pictured = false;
    webApp->webView()->takeSnapshot(
        [&pictured](const std::optional<sys::ui::Image>&) { pictured = true; });
    ASSERT_TRUE(waitFor([&] { return pictured; }));
    settle();
    save(*window, "webapp-demo.png");

    // The same user's next launch: the program runs headless, without anyone to tap, to the
    // main screen.
    const fs::path picture = configurationFile().parent_path() / "relaunch.png";
    const auto relaunch = runProgram({"--config", configurationFile().string(),
                                      "--exit-on-main-screen", "--screenshot", picture.string()},
                                     180s);
    EXPECT_EQ(relaunch.status, 0) << relaunch.output;
    EXPECT_NE(relaunch.output.find("velmora: main screen shown"), std::string::npos)
        << relaunch.output;
    EXPECT_TRUE(fs::exists(picture));
}

// A scripted run to the staff menu: the device marked as staff at the local backend, the secret
// menu's legal page resets the terms' acceptance there (a staff call), and the report ends with
// what the analytics and diagnostics services received from the app, signed with their key.
TEST_F(AppLaunchTest, AScriptedRunUsesTheStaffMenuAndReportsWhatTheServicesReceived) {
    const fs::path folder = configurationFile().parent_path();
    // a phone of its own, launched for the first time
    const sys::testing::ScopedEnvironmentVariable home("VELMORA_HOME",
                                                       (folder / "staff-home").c_str());
    const sys::testing::ScopedEnvironmentVariable keychain("VELMORA_KEYCHAIN_DIR",
                                                           (folder / "staff-keychain").c_str());
    const fs::path script = folder / "staff-script.json";
    std::ofstream(script) << R"([{"do": "launch"}, {"do": "staff"}])";
    const auto run =
        runProgram({"--config", configurationFile().string(), "--script", script.string(),
                    "--screenshots", (folder / "staff").string(), "--json"},
                   180s);
    ASSERT_EQ(run.status, 0) << run.output;
    std::optional<nlohmann::json> staff;
    std::optional<nlohmann::json> services;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_object()) {
            continue;
        }
        EXPECT_NE(event.value("event", ""), "error") << line;
        if (event.value("event", "") == "staff") {
            staff = event;
        } else if (event.value("event", "") == "services") {
            services = event;
        }
    }
    ASSERT_TRUE(staff) << run.output;
    EXPECT_EQ((*staff)["item"], "Legal > Reset > Terms of Service");
    EXPECT_EQ((*staff)["alert"], "Success");
    EXPECT_EQ((*staff)["screenshots"].size(), 3u);
    ASSERT_TRUE(services) << run.output;
    for (const char* name : {"events", "sessions", "batches"}) {
        EXPECT_GT((*services)["analytics"].value(name, 0), 0) << name;
    }
    EXPECT_EQ((*services)["analytics"].value("signatureFailures", -1), 0);
    for (const char* name : {"events", "batches", "setups"}) {
        EXPECT_GT((*services)["diagnostics"].value(name, 0), 0) << name;
    }
}

} // namespace
} // namespace tools
