// The app's launch: the time from the start of the process to the first rendered frame of the
// main screen with its tabs, for a returning user (onboarding done, a setup response cached by an
// earlier launch) with the local services running. Each launch is a process of its own (this
// program started again with "--child"), timed from just before it is spawned to the line it
// writes once it has drawn the frame; the first frame of the launch screen is timed the same way.
// Two kinds of launch alternate: "live", the app's own clients, and "inert", the same launch with
// every library client of the bootstrap replaced by its inert value (a backend client answering
// the cached setup response at once, no-op analytics, diagnostics, legal, notifications,
// tracking and staff menu). The services' backend turns the legal flow off, so neither launch
// waits for a person.
//
//   launch_benchmark [--runs N]
#include "Velmora/App/AppDelegate.hpp"
#include "Velmora/App/AppStoryboards.hpp"
#include "Velmora/Configuration/MarlowModel.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Onboarding/OnboardingCoordinator.hpp"
#include "libs/bootstrap/StateManager.hpp"
#include "platform/config/Cipher.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "tools/services/LocalServices.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---- the launched process

// The bootstrap with every library client inert: setup ready at once, the backend client
// answering a setup response with `settings`.
velmora::AppWraptonClient inertWrapton(const velmora::AppSettings& settings) {
    auto state = std::make_shared<wrapton::StateManager>(
        wrapton::StateManager::liveStorage(sys::UserDefaults::inMemory()));
    state->update([](wrapton::WraptonState& value) {
        value.appSetup.stepStatuses.kestrin =
            wrapton::WraptonState::AppSetupState::StepStatus::ready();
    });
    const wrapton::WraptonAnalytics analytics{
        vesko::VeskoWitness::noop(), lurkwell::Lurkwell::noop(), wrapton::Utilities::noop()};
    const auto kestrin = kestrin::Kestrin<velmora::AppSettings>::mock(settings);
    return velmora::AppWraptonClient{
        [](const wrapton::WraptonConfiguration&) {},
        [state] { return std::shared_ptr<wrapton::StateProvider>(state); },
        [analytics] { return analytics; },
        [] { return std::shared_ptr<torvportello::PortelloManager>(); },
        []() -> customersupport::CustomerSupport {
            sys::fatal("customer support is off in this app");
        },
        [] { return torvlegal::TorvLegal::noop(); },
        [kestrin] { return kestrin; },
        [] { return secretmenu::SecretMenu::noop(); },
        [] { return torvusernotifications::TorvUserNotifications::noop(); },
        [] { return torvusertracking::TorvUserTracking::noop(); },
    };
}

// Draws the key window once and writes `milestone` on its own line.
void drawAndReport(const char* milestone) {
    auto window = sys::ui::Application::shared().keyWindow();
    if (window) {
        window->layoutIfNeeded();
        const auto frame = sys::ui::render(*window, 0);
        static_cast<void>(frame);
    }
    std::cout << milestone << std::endl;
}

// Checks every millisecond for the main screen with its tabs; draws it, reports and stops.
void reportMainScreen() {
    sys::mainLoop().postAfter(std::chrono::milliseconds(1), [] {
        auto main = velmora::activeMainViewController();
        if (!main || !main->tabBar) {
            reportMainScreen();
            return;
        }
        drawAndReport("main-frame");
        sys::mainLoop().stop();
    });
}

// "prepare" marks the onboarding done and launches live (caching the setup response);
// "live" and "inert" launch as the benchmark compares them.
int launch(std::string_view mode, const fs::path& configurationFile) {
    const auto settings = velmora::AppBuildSettings::fromFile(configurationFile);
    setenv("SSL_CERT_FILE", settings.caFile->c_str(), 1);
    sys::ui::PangoTextEngine::install();
    velmora::registerAppStoryboards();
    auto environment = velmora::AppDelegateEnvironment::live(settings);
    if (mode == "prepare") {
        const auto steps =
            static_cast<std::int64_t>(velmora::MarlowModel::onboardingSteps().size());
        environment.userDefaults.set(steps - 1,
                                     velmora::OnboardingCoordinator::lastCompletedStageKey);
    } else if (mode == "inert") {
        environment.wrapton = inertWrapton(velmora::AppSettings{false, false, ""});
        environment.coordinator = std::make_shared<velmora::TorvSetupAndAppFlowCoordinator>([] {});
    }
    sys::mainLoop().post([] { drawAndReport("launch-frame"); });
    reportMainScreen();
    auto delegate = std::make_shared<velmora::AppDelegate>(std::move(environment));
    static char name[] = "velmora";
    char* argv[] = {name, nullptr};
    const int status = sys::ui::applicationMain(1, argv, delegate);
    // the live clients' pool work may still run; the measurement is over
    std::cout.flush();
    std::_Exit(status);
}

// ---- the measuring process

struct Milestones {
    double launchFrame = 0; // ms after the spawn
    double mainFrame = 0;
};

Milestones runLaunch(const char* self, const std::string& mode, const fs::path& configuration) {
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> arguments{self, "--child", mode, configuration.string()};
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    if (::posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start the launch");
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    Milestones milestones;
    std::string line;
    const auto since = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const auto limit = start + std::chrono::seconds(60);
    pollfd readable{output[0], POLLIN, 0};
    while (milestones.mainFrame == 0 && Clock::now() < limit && ::poll(&readable, 1, 100) >= 0) {
        char character = 0;
        if (readable.revents == 0) {
            continue;
        }
        if (::read(output[0], &character, 1) != 1) {
            break;
        }
        if (character != '\n') {
            line += character;
            continue;
        }
        if (line == "launch-frame") {
            milestones.launchFrame = since();
        } else if (line == "main-frame") {
            milestones.mainFrame = since();
        }
        line.clear();
    }
    ::close(output[0]);
    if (milestones.mainFrame == 0) {
        ::kill(pid, SIGKILL);
    }
    ::waitpid(pid, nullptr, 0);
    if (milestones.mainFrame == 0) {
        throw std::runtime_error("the " + mode + " launch did not reach the main screen");
    }
    return milestones;
}

std::string freshPlatformsKey() {
    std::random_device device;
    std::string key;
    for (int index = 0; index < 16; ++index) {
        key += "0123456789abcdef"[device() % 16];
    }
    return key;
}

// The services' seed files with the backend's legal flow turned off.
fs::path seedWithoutLegalFlow(const fs::path& folder) {
    fs::copy(VELMORA_SERVICES_SEED_FOLDER, folder, fs::copy_options::recursive);
    std::ifstream input(folder / "backend.json");
    nlohmann::json backend = nlohmann::json::parse(input);
    input.close();
    backend["defaultSettings"]["is_torv_legal_enabled"] = false;
    std::ofstream(folder / "backend.json", std::ios::trunc) << backend.dump(2);
    return folder;
}

// The app's bundle with its platform configuration encrypted with a key of this run.
void prepareBundle(const fs::path& bundle) {
    fs::copy(VELMORA_APP_RESOURCES, bundle, fs::copy_options::recursive);
    const std::string key = freshPlatformsKey();
    std::ifstream source(PLATFORMS_CONFIG_SOURCE, std::ios::binary);
    const std::string plain{std::istreambuf_iterator<char>(source), {}};
    std::ofstream(bundle / tilvane::Platforms::configurationResourceName, std::ios::trunc)
        << tilvane::encryptData(sys::Data(plain.begin(), plain.end()), key);
    setenv(tilvane::Platforms::keySettingName, key.c_str(), 1);
    setenv("VELMORA_BUNDLE_DIR", bundle.c_str(), 1);
}

struct Summary {
    double median, low, high;
};

Summary summary(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

std::ostream& operator<<(std::ostream& out, const Summary& value) {
    return out << std::fixed << std::setprecision(0) << value.median << " ms (" << value.low << "–"
               << value.high << ")";
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--child") {
        return launch(argv[2], argv[3]);
    }
    int runs = 10;
    if (argc == 3 && std::string_view(argv[1]) == "--runs") {
        runs = std::max(1, std::atoi(argv[2]));
    }
    sys::testing::TemporaryFolder folder("velmora-launch-benchmark");
    tools::LocalServices::Options options;
    options.dataFolder = folder.path() / "services";
    options.answerWorkerScript = VELMORA_ANSWER_WORKER_SCRIPT;
    options.seedFolder = seedWithoutLegalFlow(folder.path() / "seed");
    tools::LocalServices services(options);
    const fs::path configuration = folder.path() / "services.json";
    services.configuration().write(configuration);
    prepareBundle(folder.path() / "bundle");
    setenv("VELMORA_HOME", (folder.path() / "home").c_str(), 1);
    setenv("VELMORA_KEYCHAIN_DIR", (folder.path() / "keychain").c_str(), 1);

    const char* self = "/proc/self/exe";
    char path[4096] = {};
    if (::readlink(self, path, sizeof path - 1) <= 0) {
        std::cerr << "cannot find this program\n";
        return 1;
    }
    runLaunch(path, "prepare", configuration);
    std::map<std::string, std::vector<double>> launchFrames;
    std::map<std::string, std::vector<double>> mainFrames;
    for (int run = 0; run < runs; ++run) {
        for (const std::string mode : {"live", "inert"}) {
            const auto milestones = runLaunch(path, mode, configuration);
            launchFrames[mode].push_back(milestones.launchFrame);
            mainFrames[mode].push_back(milestones.mainFrame);
        }
    }
    const double hold =
        std::chrono::duration<double, std::milli>(velmora::AppDelegate::postLaunchDelay).count();
    std::cout << runs << " launches of each kind; medians with the range in brackets\n";
    for (const std::string mode : {"live", "inert"}) {
        std::vector<double> beyondHold;
        for (const double value : mainFrames[mode]) {
            beyondHold.push_back(value - hold);
        }
        std::cout << mode << ": launch screen " << summary(launchFrames[mode]) << ", main screen "
                  << summary(mainFrames[mode]) << ", main screen beyond the " << hold
                  << " ms post-launch hold " << summary(beyondHold) << "\n";
    }
    const double live = summary(mainFrames["live"]).median;
    const double inert = summary(mainFrames["inert"]).median;
    std::cout << std::setprecision(3) << "ratio live/inert (main screen): " << live / inert
              << ", beyond the hold: " << (live - hold) / (inert - hold) << "\n";
    return 0;
}
