// How the dependencies container makes each library client: the libraries' own live factories
// by default; tests put recording fakes in their place to see the order and the arguments.
#pragma once

#include "libs/analytics/Sources/Core/VeskoDependencies.hpp"
#include "libs/analytics/VeskoWitness.hpp"
#include "libs/backend/Implementation/KestrinLive.hpp"
#include "libs/diagnostics/LurkwellLive.hpp"
#include "libs/legal/Implementation/TorvLegalLive.hpp"
#include "libs/legal/Interface/TorvLegal.hpp"
#include "libs/notifications/Implementation/TorvUserNotificationsLive.hpp"
#include "libs/staff_menu/Interface/SecretMenu.hpp"
#include "libs/storage/PersistenceImplementation/CheckedStateStorage.hpp"
#include "libs/storage/TorvPortello/Manager.hpp"
#include "libs/storage/TorvPortello/PortelloWitness.hpp"
#include "libs/support/Implementation/CustomerSupportLive.hpp"
#include "libs/support/Interface/CustomerSupport.hpp"
#include "libs/tracking/Implementation/TorvUserTrackingLive.hpp"

#include <functional>
#include <memory>

namespace wrapton {

using StatePersistence = persistenceimplementation::StatePersistence;

// Gathers what the secret menu factory needs into one argument, so a fake can record it whole.
// `application` must not be null: the live factory dereferences it.
struct SecretMenuInputs {
    // A function and not a fixed level, because the menu is made before the backend client. The
    // container passes its staff-device check here, whose answer can change from regular to staff
    // after the menu exists.
    std::function<secretmenu::AccessLevel()> accessLevelProvider;
    secretmenu::SecretMenu::ActivationStrategy activationStrategy;
    sys::ui::Application* application;
    std::string appName;
    torvportello::PortelloWitness portello;
    qbundle::QBundle qBundle;
    lurkwell::Lurkwell lurkwell;
};

// Carries a finished secret menu and analytics client by value, so both have to be made before the
// notifications client.
struct UserNotificationsInputs {
    torvusernotifications::DelegateStrategy delegateStrategy;
    StatePersistence persistence;
    vesko::VeskoWitness vesko;
    std::vector<torvusernotifications::PresentationOption> presentationOptions;
    secretmenu::SecretMenu secretMenu;
    lurkwell::Lurkwell lurkwell;
};

// A template because it carries the backend client, whose type depends on the app's settings. The
// client arrives here directly, since the container's own getter does not give it out until the
// legal client has been made.
template <class AppSettings>
struct LegalInputs {
    std::function<void(const sys::URL&)> openURL;
    kestrin::Kestrin<AppSettings> kestrin;
    StatePersistence persistence;
    vesko::VeskoWitness vesko;
    secretmenu::SecretMenu secretMenu;
    lurkwell::Lurkwell lurkwell;
};

// Only the backend client depends on the app's settings type, so it stands beside the support
// inputs, which are no template.
template <class AppSettings>
struct CustomerSupportInputs {
    kestrin::Kestrin<AppSettings> kestrin;
    customersupport::SupportInputs inputs;
};

// One replaceable construction step per client. A test can take `live()` and overwrite single
// fields; starting from an empty object, it has to fill each field its build reaches, because
// calling an empty std::function throws std::bad_function_call.
template <class AppSettings>
struct ClientFactories {
    // Starts the identifiers manager; it returns once the built-in identifiers exist.
    std::function<std::shared_ptr<torvportello::PortelloManager>(
        torvportello::PortelloDependencies)>
        portello;
    // This factory and the next are called only when the configuration enables analytics;
    // otherwise no-op clients are used and a recording fake sees no call.
    std::function<lurkwell::Lurkwell(const lurkwell::Lurkwell::LiveInputs&)> lurkwell;
    // The result should not be started yet: makeAnalytics calls `_start` on it with the full
    // dependencies.
    std::function<vesko::VeskoWitness()> vesko;
    std::function<torvusertracking::TorvUserTracking(const StatePersistence&, vesko::VeskoWitness,
                                                     const lurkwell::Lurkwell&)>
        userTracking;
    std::function<secretmenu::SecretMenu(const SecretMenuInputs&)> secretMenu;
    std::function<torvusernotifications::TorvUserNotifications(const UserNotificationsInputs&)>
        userNotifications;
    // Takes its arguments by value so that the live factory can move them on into the client.
    std::function<kestrin::Kestrin<AppSettings>(kestrin::KestrinLiveArguments)> kestrin;
    std::function<torvlegal::TorvLegal(const LegalInputs<AppSettings>&)> legal;
    // Called last in the container's build, and only when customer support is enabled.
    std::function<customersupport::CustomerSupport(const CustomerSupportInputs<AppSettings>&)>
        customerSupport;

    static ClientFactories live();
};

// Fills all nine fields. The lambdas capture nothing, so the returned object can be copied and
// kept without tying it to anything else.
template <class AppSettings>
ClientFactories<AppSettings> ClientFactories<AppSettings>::live() {
    ClientFactories factories;
    factories.portello = [](torvportello::PortelloDependencies dependencies) {
        // Held as the concrete type until it is started, then returned through the interface
        // pointer. Starting it before the return keeps the container from reading identifiers out
        // of an unstarted manager.
        auto manager = std::make_shared<torvportello::Portello::Manager>();
        manager->start(std::move(dependencies));
        return std::shared_ptr<torvportello::PortelloManager>(manager);
    };
    factories.lurkwell = [](const lurkwell::Lurkwell::LiveInputs& inputs) {
        return lurkwell::Lurkwell::live(inputs);
    };
    factories.vesko = [] { return vesko::VeskoWitness::live(); };
    factories.userTracking = [](const StatePersistence& persistence, vesko::VeskoWitness vesko,
                                const lurkwell::Lurkwell& lurkwell) {
        return torvusertracking::live(persistence, std::move(vesko), lurkwell);
    };
    factories.secretMenu = [](const SecretMenuInputs& inputs) {
        return secretmenu::SecretMenu::live(inputs.accessLevelProvider, inputs.activationStrategy,
                                            *inputs.application, inputs.appName, inputs.portello,
                                            inputs.qBundle, inputs.lurkwell);
    };
    factories.userNotifications = [](const UserNotificationsInputs& inputs) {
        return torvusernotifications::live(inputs.delegateStrategy, inputs.persistence,
                                           inputs.vesko, inputs.presentationOptions,
                                           inputs.secretMenu, inputs.lurkwell);
    };
    factories.kestrin = [](kestrin::KestrinLiveArguments arguments) {
        return kestrin::live<AppSettings>(std::move(arguments));
    };
    factories.legal = [](const LegalInputs<AppSettings>& inputs) {
        return torvlegal::live(inputs.openURL, inputs.kestrin, inputs.persistence, inputs.vesko,
                               inputs.secretMenu, inputs.lurkwell);
    };
    factories.customerSupport = [](const CustomerSupportInputs<AppSettings>& support) {
        return customersupport::live(support.kestrin, support.inputs);
    };
    return factories;
}

} // namespace wrapton
