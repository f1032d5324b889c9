/*
 * Builds the staff menu out of closures, so titles, switch states and text lines are read from the
 * settings when the menu evaluates them and not when an item is made. Flipping a switch stores the
 * new value and answers with an alert that can end the process. The present action runs the
 * process-wide hook and answers with no alert. The closures carry their own copies of the settings
 * handle, and those copies share one store.
 */
#include "libs/webapp/Implementation/Staff/WebAppHostMenu.hpp"

#include "libs/webapp/Implementation/Staff/PresentWebAppHook.hpp"
#include "system/foundation/UUID.hpp"
#include "system/runtime/Fatal.hpp"

namespace wirelet {
namespace {

using secretmenu::SecretMenuAlert;
using secretmenu::SecretMenuItem;

// Each call makes a new UUID, so an item that menuItems builds again has a different id from the
// one before. The two closures after the title answer none.
SecretMenuItem::Content content(std::function<std::string()> title) {
    return {sys::UUID().uuidString(), std::move(title), [] { return std::optional<std::string>(); },
            [] { return std::optional<std::string>(); }};
}

// By the time this alert shows, the switch has already been stored, so cancelling keeps the new
// value. The destructive action ends the process at once through sys::fatal.
SecretMenuAlert restartAlert() {
    return SecretMenuAlert{
        "Close and reopen the app to apply the changes",
        std::nullopt,
        {SecretMenuAlert::Action::cancel,
         SecretMenuAlert::Action{"Crash NOW", SecretMenuAlert::Action::Style::destructive,
                                 [](const auto&) { sys::fatal("Crashed from Configuration"); }}},
        {}};
}

// The parameters are taken by value because this is a coroutine: its frame must own them, whatever
// happens to the closure that called it.
sys::Task<std::optional<SecretMenuAlert>> storeAndAskForRestart(WireletStaffSettings settings,
                                                                StaffKey key, bool on) {
    settings.setStoredValue(sys::PropertyListValue(on), key);
    co_return restartAlert();
}

sys::Task<std::optional<SecretMenuAlert>> presentWebApp() {
    callPresentWebAppHook();
    co_return std::nullopt;
}

SecretMenuItem toggle(const std::string& title, WireletStaffSettings settings, StaffKey key) {
    return SecretMenuItem::Toggle{
        content([title] { return title; }), true,
        [settings, key] { return settings.storedFlag(key); },
        [settings, key](bool on) { return storeAndAskForRestart(settings, key, on); }};
}

// value() runs each time the title is asked for. With the prefix "Current trigger: " and no
// trigger stored, the line reads "Current trigger: ---".
SecretMenuItem line(std::string prefix, std::function<std::string()> value) {
    return SecretMenuItem::Text{content(
        [prefix = std::move(prefix), value = std::move(value)] { return prefix + value(); })};
}

sys::Task<std::vector<SecretMenuItem>> menuItems(WireletStaffSettings settings) {
    co_return std::vector<SecretMenuItem>{
        toggle("Force the hardcoded version of WebApp", settings,
               StaffKey::shouldForceHardcodedWebApp),
        toggle("Is the WebApp testing mode visibile", settings,
               StaffKey::isWebAppTestingModeVisible),
        SecretMenuItem::Action{content([] { return std::string("Present the WebApp"); }), true,
                               [] { return presentWebApp(); }},
        line("Current trigger: ",
             [settings] { return settings.storedText(StaffKey::currentTrigger).value_or("---"); }),
        line("Is it an hardcoded WebApp: ",
             [settings] {
                 const auto value = settings.storedValue(StaffKey::isShowingHardcodedWebApp);
                 // A missing entry and one that is not a truth value both show as "false".
                 const bool shown = value && value->as<bool>().value_or(false);
                 return std::string(shown ? "true" : "false");
             }),
        line("Current WebApp version: ",
             [settings] {
                 return settings.storedText(StaffKey::currentWebAppVersion).value_or("---");
             }),
    };
}

} // namespace

std::vector<SecretMenuItem> webAppHostMenu(WireletStaffSettings settings) {
    return {SecretMenuItem::Menu{{sys::UUID().uuidString(),
                                  [] { return std::string("Wirelet - For Developers and QA"); },
                                  [] { return std::optional<std::string>("🧑🏻💻🧪"); },
                                  [] { return std::optional<std::string>(); }},
                                 [settings] { return menuItems(settings); }}};
}

} // namespace wirelet
