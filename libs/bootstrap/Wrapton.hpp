// The one value through which the app reaches the maker's libraries: `start` builds every
// client from the configuration and runs the setup steps; the state provider tells how far the
// setup has come; one accessor per client. Copies share the same clients and state.
#pragma once

#include "libs/backend/Interface/Kestrin.hpp"
#include "libs/bootstrap/StateProvider.hpp"
#include "libs/bootstrap/WraptonAnalytics.hpp"
#include "libs/bootstrap/WraptonConfiguration.hpp"
#include "libs/legal/Interface/TorvLegal.hpp"
#include "libs/notifications/Interface/TorvUserNotifications.hpp"
#include "libs/staff_menu/Interface/SecretMenu.hpp"
#include "libs/storage/TorvPortello/PortelloManager.hpp"
#include "libs/support/Interface/CustomerSupport.hpp"
#include "libs/tracking/Interface/TorvUserTracking.hpp"

#include <functional>
#include <memory>

namespace wrapton {

template <class AppSettings>
struct Wrapton {
    using Configuration = WraptonConfiguration;
    using Analytics = WraptonAnalytics;

    std::function<void(const Configuration&)> start;
    // Works before `start` too.
    std::function<std::shared_ptr<StateProvider>()> stateProvider;
    // Each of these stops the program when read before `start` (customer support also when
    // its integration is off).
    std::function<Analytics()> analytics;
    std::function<std::shared_ptr<torvportello::PortelloManager>()> portello;
    std::function<customersupport::CustomerSupport()> customerSupport;
    std::function<torvlegal::TorvLegal()> legal;
    std::function<kestrin::Kestrin<AppSettings>()> kestrin;
    std::function<secretmenu::SecretMenu()> secretMenu;
    std::function<torvusernotifications::TorvUserNotifications()> userNotifications;
    std::function<torvusertracking::TorvUserTracking()> userTracking;
};

} // namespace wrapton
