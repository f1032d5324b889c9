/*
 * Connects the app to a web client that is built on first use. live() returns callbacks that share
 * one LazyWirelet: they expose a settings function, start the client and pass on triggers.
 * Whichever runs first builds the client; if that is not possible, the reason goes to the error
 * stream and the callbacks do nothing. The app services are held by reference and must outlive
 * them.
 */
#include "Velmora/Wirelet/AppWirelet.hpp"

#include "Velmora/Wirelet/SettingsModule.hpp"
#include "libs/webapp/Implementation/WireletLive.hpp"
#include "libs/webapp/Interface/WireletFunction.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/web/WebView.hpp"

#include <iostream>
#include <memory>
#include <mutex>

namespace velmora {

namespace {

// The client and whether it could be built, made on first use from any thread.
class LazyWirelet {
public:
    LazyWirelet(AppWraptonClient wrapton, std::string signaturePublicKey,
                sys::sdk::AppServices& appServices)
        : wrapton_(std::move(wrapton))
        , signaturePublicKey_(std::move(signaturePublicKey))
        , appServices_(appServices) {}

    // Callers on other threads wait until the build is done and then see its result. A build that
    // returns early counts as done, so the client stays empty and the message is printed once;
    // only an exception lets a later call try again.
    const std::optional<wirelet::Wirelet>& client() {
        std::call_once(built_, [this] { build(); });
        return client_;
    }
    const AppWraptonClient& wrapton() const { return wrapton_; }

private:
    void build() {
        if (const auto reason = sys::web::webEngineUnavailableReason()) {
            std::cerr << "velmora: the web app is off: " << *reason << '\n';
            return;
        }
        auto download = wireletDownloadConfiguration(
            appSettings(wrapton_), sys::Bundle::main().bundlePath(), signaturePublicKey_);
        if (!download) {
            std::cerr << "velmora: the web app is off: no valid versioning file URL in the "
                         "settings, or no built-in copy in the bundle\n";
            return;
        }
        const auto analytics = wrapton_.analytics();
        // The event callback refers to the services object itself, not to this LazyWirelet.
        wirelet::Wirelet::Configuration configuration{
            std::move(*download),
            {[&services = appServices_](const std::string& name) { services.logEvent(name, {}); }}};
        client_ =
            wirelet::liveWirelet(std::move(configuration), analytics.vesko, analytics.lurkwell,
                                 wrapton_.secretMenu(), wirelet::WireletLiveParts::live());
    }

    AppWraptonClient wrapton_;
    std::string signaturePublicKey_;
    sys::sdk::AppServices& appServices_;
    std::once_flag built_;
    std::optional<wirelet::Wirelet> client_;
};

// The pointer is taken by value so that the coroutine holds its own share: the client lives inside
// the LazyWirelet and must still exist when start() resumes.
sys::Task<> startClient(std::shared_ptr<LazyWirelet> lazy) {
    if (const auto& client = lazy->client()) {
        co_await client->start();
    }
}

sys::Task<> nothingToDo() {
    co_return;
}

} // namespace

AppWirelet AppWirelet::live(AppWraptonClient wrapton, std::string signaturePublicKey,
                            sys::sdk::AppServices& appServices) {
    // Nothing is built yet; the engine check and the look into the bundle wait for the first
    // callback.
    auto lazy = std::make_shared<LazyWirelet>(std::move(wrapton), std::move(signaturePublicKey),
                                              appServices);
    return {[lazy] {
                const auto& client = lazy->client();
                if (!client) {
                    return;
                }
                client->exposeFunction(
                    SettingsModule::moduleName,
                    wirelet::WireletFunction<wirelet::CodableVoid, std::optional<std::string>>::
                        makeVoidInput(SettingsModule::getFunctionName,
                                      [lazy]() -> sys::Task<std::optional<std::string>> {
                                          co_return SettingsModule::get(lazy->wrapton());
                                      }));
            },
            [lazy] { return startClient(lazy); },
            [lazy](const std::string& trigger) {
                if (const auto& client = lazy->client()) {
                    // The handler's flag is ignored, but it has to return a task, hence the empty
                    // one.
                    client->evaluateTrigger(trigger, wirelet::WireletNavigation::modal(),
                                            [](bool) { return nothingToDo(); });
                }
            }};
}

// Gives nullopt unless both sources are usable. The address needs a scheme and a host, so a bare
// "versions.json" is refused. The built-in copy must be a regular file; with the error code passed
// in, a failing file check counts as no copy instead of throwing.
std::optional<wirelet::DownloadConfiguration>
wireletDownloadConfiguration(const AppSettings& settings, const std::filesystem::path& bundlePath,
                             const std::string& signaturePublicKey) {
    const auto versioningFile = sys::URL::fromString(settings.wireletVersioningFileURL);
    if (!versioningFile || !versioningFile->scheme() || !versioningFile->host()) {
        return std::nullopt;
    }
    const auto builtInCopy = bundlePath / "dist" / "index.html";
    std::error_code error;
    if (!std::filesystem::is_regular_file(builtInCopy, error)) {
        return std::nullopt;
    }
    return wirelet::DownloadConfiguration{
        *versioningFile, sys::URL::fileURLWithPath(builtInCopy.string()), signaturePublicKey};
}

} // namespace velmora
