// A launch environment for the app delegate's tests: a bootstrap of recording fakes whose
// start-up state the test publishes, a platform start-up over a plain configuration file, and
// the stand-ins' recorders.
#pragma once

#include "Velmora/App/AppDelegate.hpp"
#include "Velmora/App/AppStoryboards.hpp"
#include "Velmora/Onboarding/OnboardingCoordinator.hpp"
#include "libs/bootstrap/StateManager.hpp"
#include "platform/device/DeviceInfoStore.hpp"
#include "system/privacy/DeviceIdentifiers.hpp"
#include "system/privacy/TrackingAuthorization.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/security/KeychainStore.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::testing {

// What happened, in order, across the fakes and the stand-ins.
class EventLog {
public:
    void add(std::string event) {
        const std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    std::vector<std::string> all() const {
        const std::lock_guard lock(mutex_);
        return events_;
    }
    int count(const std::string& event) const {
        const std::lock_guard lock(mutex_);
        return static_cast<int>(std::count(events_.begin(), events_.end(), event));
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

// A legal client that records the flow it was asked to show.
struct LegalCall {
    std::shared_ptr<sys::ui::Window> rootWindow;
    torvlegal::LegalAcceptanceConfiguration configuration;
    std::optional<torvlegal::InAppTrackingConfiguration> tracking;
};

class LaunchHarness {
public:
    explicit LaunchHarness(AppSettings settings = {false, false, "https://web.invalid/v.json"});
    ~LaunchHarness();

    // The delegate over this harness's fakes; the app flow is the app's own.
    std::shared_ptr<AppDelegate> makeDelegate();
    // Publishes a start-up state whose setup is ready (or failed).
    void publishSetupReady();
    void publishSetupFailed();
    // Registrations for remote notifications since the harness was made.
    int remoteNotificationRegistrations() const {
        return sys::ui::Application::shared().remoteNotificationRegistrations() -
               registrationsBefore_;
    }

    sys::TestMainLoop loop;
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    std::shared_ptr<std::vector<LegalCall>> legalCalls = std::make_shared<std::vector<LegalCall>>();
    AppSettings settings;
    std::shared_ptr<wrapton::StateManager> state;
    sys::testing::TemporaryFolder folder;
    sys::sdk::AppServices appServices;
    sys::sdk::AdNetworkPrivacy adNetworks;
    sys::notifications::NotificationCenter& notificationCenter =
        sys::notifications::NotificationCenter::current();
    sys::NotificationCenter platformNotifications;
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    std::shared_ptr<OnboardingCoordinator> onboarding;
    std::vector<OnboardingStep> onboardingSteps;
    std::shared_ptr<tilvane::Platforms> platforms;

private:
    AppWraptonClient wrapton();

    int registrationsBefore_ = sys::ui::Application::shared().remoteNotificationRegistrations();
    sys::security::KeychainStore keychain_;
    tilvane::DeviceInfoStore store_{sys::UserDefaults::inMemory(), keychain_, "test"};
    sys::privacy::TrackingAuthorization tracking_;
    sys::privacy::DeviceIdentifiers identifiers_{tracking_};
    std::unique_ptr<tilvane::Device> device_;
};

} // namespace velmora::testing
