// The secret menu client: libraries register their items through it, the app presents the
// menu or embeds its view. A value of five replaceable operations; copies share the menu.
#pragma once

#include "libs/diagnostics/UnimplementedCall.hpp"
#include "libs/staff_menu/Interface/AccessLevel.hpp"
#include "libs/staff_menu/Interface/SecretMenuAlert.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"
#include "libs/staff_menu/Interface/SecretMenuStandardItem.hpp"

#include <functional>
#include <string>
#include <vector>

namespace sys::ui {
class Application;
}
namespace torvportello {
struct PortelloWitness;
}
namespace qbundle {
class QBundle;
}
namespace lurkwell {
struct Lurkwell;
}

namespace secretmenu {

struct SecretMenu {
    using Item = SecretMenuItem;
    using Alert = SecretMenuAlert;
    using StandardItem = SecretMenuStandardItem;

    // How the menu can be opened besides the floating button and `present`.
    enum class ActivationStrategy {
        default_, // a long press of three or four fingers held for 2 s on the key window
        off,
    };

    // Any thread; the function is called once, at once, and its items are added after those
    // registered before for the level.
    std::function<void(AccessLevel, const std::function<std::vector<Item>()>&)> _registerItems;
    // Any thread; the function is called once, at once.
    std::function<void(const std::function<std::vector<StandardItem>()>&)> _registerStandardItems;
    std::function<void()> _present;     // main thread
    std::function<void()> _dismiss;     // main thread
    std::function<AnyView()> _menuView; // main thread

    void registerItems(AccessLevel level, const std::function<std::vector<Item>()>& items) const {
        _registerItems(level, items);
    }
    void registerStandardItems(const std::function<std::vector<StandardItem>()>& items) const {
        _registerStandardItems(items);
    }
    void present() const { _present(); }
    void dismiss() const { _dismiss(); }
    AnyView menuView() const { return _menuView(); }

    // The live menu (Implementation/SecretMenuLive.hpp): libraries register with it, and it
    // shows itself over the application's key window.
    static SecretMenu live(std::function<AccessLevel()> accessLevelProvider,
                           ActivationStrategy activationStrategy, sys::ui::Application& application,
                           std::string appName, torvportello::PortelloWitness portello,
                           qbundle::QBundle qBundle, const lurkwell::Lurkwell& lurkwell);
    // Registers nothing and shows nothing; its view is an empty text.
    static SecretMenu noop();
    // Each operation reports "SecretMenu.<operation>" and does nothing; menuView has nothing to
    // give back and stops the program after its report.
    static SecretMenu failing(lurkwell::IssueReporter report = lurkwell::reportUnimplementedCall);
};

} // namespace secretmenu
