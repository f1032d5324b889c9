// The app's entry point. Options: "--config <file>" (the app configuration, see
// AppBuildSettings), "--exit-on-main-screen" (stop once the main screen with its tabs shows,
// for scripted runs) and "--screenshot <file>" (with the former: save the main screen as PNG);
// "--script <file>" runs a driver script (Velmora/App/Driving/DriverScript.hpp) against the
// app and stops, with "--pictures <folder>" where the pictures the person shares go (default
// "pictures"), "--screenshots <folder>" for pictures of the screens at each step as well (both
// then go there; the app's clock then stands at one moment, so the pictures repeat) and "--json"
// for its report as JSON lines; with a configuration of the local services, the report ends with
// what they received from the app (Velmora/App/Driving/ServicesReceipt.hpp).
#include "Velmora/App/AppDelegate.hpp"
#include "Velmora/App/AppStoryboards.hpp"
#include "Velmora/App/Driving/ScriptRun.hpp"
#include "Velmora/App/Driving/ScriptWorkFolder.hpp"
#include "Velmora/App/Driving/ServicesReceipt.hpp"
#include "Velmora/App/VLApplication.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "system/camera/Camera.hpp"
#include "system/camera/ImagePickerController.hpp"
#include "system/foundation/Date.hpp"
#include "system/foundation/FileManager.hpp"
#include "system/net/LivePathMonitor.hpp"
#include "system/privacy/CameraAuthorization.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/Screenshot.hpp"

#include <cstdlib>
#include <ext/stdio_filebuf.h>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace {

std::optional<std::string> optionValue(int argc, char** argv, std::string_view name) {
    for (int index = 1; index + 1 < argc; ++index) {
        if (argv[index] == name) {
            return argv[index + 1];
        }
    }
    return std::nullopt;
}

bool hasOption(int argc, char** argv, std::string_view name) {
    for (int index = 1; index < argc; ++index) {
        if (argv[index] == name) {
            return true;
        }
    }
    return false;
}

// Checks every 100 ms for the main screen with its tab bar; then saves the key window (the main
// screen, or what is presented over it, such as the web app) and stops the loop.
void exitOnMainScreen(std::optional<std::string> screenshot) {
    sys::mainLoop().postAfter(std::chrono::milliseconds(100), [screenshot] {
        auto main = velmora::activeMainViewController();
        const auto window = sys::ui::Application::shared().keyWindow();
        if (!main || !main->tabBar || !window) {
            exitOnMainScreen(screenshot);
            return;
        }
        std::cout << "velmora: main screen shown\n";
        if (screenshot) {
            sys::ui::testing::saveScreenshot(*window, *screenshot);
        }
        sys::mainLoop().stop();
    });
}

// Launches the app and drives it through the script on the process's loop, from outside any of
// the loop's jobs (as a test drives it), so that every job the launch queued runs meanwhile;
// answers the run's status.
// With a configuration of the local services, the report ends with what they received.
int runScript(const std::vector<velmora::driving::ScriptStep>& steps, int reportDescriptor,
              velmora::driving::ScriptRun::Options options, bool json,
              const std::optional<std::filesystem::path>& servicesConfiguration,
              const std::shared_ptr<velmora::AppDelegate>& delegate) {
    __gnu_cxx::stdio_filebuf<char> reportBuffer(reportDescriptor, std::ios::out);
    std::ostream out(&reportBuffer);
    velmora::driving::RunReport report(out, json ? velmora::driving::RunReport::Format::jsonLines
                                                 : velmora::driving::RunReport::Format::text);
    auto& application = sys::ui::Application::shared();
    application.setDelegate(delegate);
    application.launch();
    const auto pace = velmora::driving::Pace::realTime();
    std::optional<sys::URL> servicesStatus;
    if (servicesConfiguration) {
        options.staff = velmora::driving::staffAccess(*servicesConfiguration);
        servicesStatus = velmora::driving::servicesStatusURL(*servicesConfiguration);
    }
    velmora::driving::ScriptRun run([delegate] { return delegate->window(); }, pace, options,
                                    report);
    const int status = run.run(steps);
    if (status == 0 && servicesStatus) {
        report.servicesReceived(velmora::driving::awaitServicesReceipt(*servicesStatus, pace,
                                                                       std::chrono::seconds(20)));
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // A scripted run's report owns the standard output; what the app's libraries print goes to
    // the error stream, so that a script reading the JSON lines gets nothing else.
    const bool scripted = optionValue(argc, argv, "--script").has_value();
    const int reportDescriptor = scripted ? ::dup(STDOUT_FILENO) : -1;
    if (scripted) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    // The run's own files, removed however it ends.
    std::optional<velmora::driving::ScriptWorkFolder> work;
    if (scripted) {
        work.emplace();
        work->removeOnEndingSignals();
    }
    velmora::VLApplication::makePrincipalClass();
    std::optional<velmora::AppBuildSettings> settings;
    std::optional<std::filesystem::path> configurationFile;
    try {
        const auto file = velmora::AppBuildSettings::configurationFile(argc, argv);
        configurationFile = file;
        settings = file ? velmora::AppBuildSettings::fromFile(*file)
                        : velmora::AppBuildSettings::fromBuild();
    } catch (const velmora::AppConfigurationError& error) {
        std::cerr << "velmora: " << error.what() << '\n';
        return 2;
    }
    // The URL session trusts the system's certificates and the file SSL_CERT_FILE names; the
    // local services' authority is added that way. The configuration's authority wins over one
    // the environment names (many machines name the system's bundle there, which the session
    // trusts anyway).
    if (settings->caFile) {
        setenv("SSL_CERT_FILE", settings->caFile->c_str(), 1);
    }
    // The ad SDKs load from the ad server of the setting VELMORA_AD_SERVER; one given in the
    // environment wins.
    if (settings->adServerURL) {
        setenv("VELMORA_AD_SERVER", settings->adServerURL->absoluteString().c_str(), 0);
    }
    // The network path counts as usable when a route leads to the configured services: the
    // loopback alone is enough for services run on this machine.
    std::vector<std::string> serviceHosts;
    for (const auto& url :
         {std::optional(settings->productionBackendURL), std::optional(settings->articlesBaseURL),
          std::optional(settings->quizServerBaseURL), std::optional(settings->analyticsBaseURL),
          std::optional(settings->diagnosticsBaseURL), settings->adServerURL}) {
        if (auto host = url ? url->host() : std::nullopt) {
            serviceHosts.push_back(std::move(*host));
        }
    }
    sys::net::LivePathMonitor::setServiceHosts(std::move(serviceHosts));
    // The answer to the camera permission stays with the app's data, as the platform keeps it.
    sys::privacy::CameraAuthorization::shared().keepIn(
        sys::FileManager::defaultManager().homeDirectory() / "camera-authorization");
    // The camera and the photo library stand-ins see the folders the configuration names.
    if (settings->cameraPhotos) {
        sys::camera::Camera::shared().setPhotoFolder(*settings->cameraPhotos);
    }
    if (settings->photoLibrary) {
        sys::camera::PhotoLibrary::shared().setFolder(*settings->photoLibrary);
    }
    std::optional<std::vector<velmora::driving::ScriptStep>> script;
    if (const auto file = optionValue(argc, argv, "--script")) {
        try {
            script = velmora::driving::readDriverScript(*file);
        } catch (const velmora::driving::ScriptError& error) {
            std::cerr << "velmora: " << error.what() << '\n';
            return 2;
        }
    }
    sys::ui::PangoTextEngine::install();
    velmora::registerAppStoryboards();
    if (hasOption(argc, argv, "--exit-on-main-screen")) {
        exitOnMainScreen(optionValue(argc, argv, "--screenshot"));
    }
    if (script && hasOption(argc, argv, "--screenshots")) {
        // The screens' pictures repeat from run to run: the dates they show are of one moment,
        // 2024-03-05 10:00 UTC.
        sys::Date::fixNow(sys::Date::fromUnix(1709632800));
    }
    auto delegate =
        std::make_shared<velmora::AppDelegate>(velmora::AppDelegateEnvironment::live(*settings));
    int status = 0;
    if (script) {
        const auto screenshots = optionValue(argc, argv, "--screenshots");
        velmora::driving::ScriptRun::Options options;
        options.pictures =
            screenshots.value_or(optionValue(argc, argv, "--pictures").value_or("pictures"));
        options.screenshots = screenshots.has_value();
        options.workFolder = work->path();
        status = runScript(*script, reportDescriptor, std::move(options),
                           hasOption(argc, argv, "--json"), configurationFile, delegate);
    } else {
        status = sys::ui::applicationMain(argc, argv, delegate);
    }
    // The platform's application main never returns: the process ends here as an app's process
    // ends, without tearing down the live clients, whose pool threads may still be at work.
    std::cout.flush();
    work.reset();
    std::_Exit(status);
}
