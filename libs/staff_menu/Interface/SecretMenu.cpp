/*
 * Defines the ready-made OK and Cancel alert buttons and two SecretMenu values that work without a
 * live menu. Both values list the five operations in the order the struct declares them, so a
 * change of order there must be repeated here. noop ignores its calls, while failing passes a name
 * for the called operation to its reporter.
 */
#include "libs/staff_menu/Interface/SecretMenu.hpp"

#include "system/runtime/Fatal.hpp"

#include <string>

namespace secretmenu {

// The handler is an empty lambda, not an unset std::function, which would throw
// std::bad_function_call when called.
const SecretMenuAlert::Action SecretMenuAlert::Action::ok{"OK", Style::default_,
                                                          [](const std::vector<TextField>&) {}};
const SecretMenuAlert::Action SecretMenuAlert::Action::cancel{"Cancel", Style::cancel,
                                                              [](const std::vector<TextField>&) {}};

SecretMenu SecretMenu::noop() {
    return SecretMenu{
        [](AccessLevel, const std::function<std::vector<Item>()>&) {},
        [](const std::function<std::vector<StandardItem>()>&) {},
        [] {},
        [] {},
        [] { return AnyView(std::string()); },
    };
}

// Each lambda keeps its own copy of the reporter, so the menu can outlive the argument.
SecretMenu SecretMenu::failing(lurkwell::IssueReporter report) {
    return SecretMenu{
        [report](AccessLevel, const std::function<std::vector<Item>()>&) {
            report("SecretMenu.registerItem");
        },
        [report](const std::function<std::vector<StandardItem>()>&) {
            report("SecretMenu.registerStandardItems");
        },
        [report] { report("SecretMenu.present"); },
        [report] { report("SecretMenu.dismiss"); },
        [report]() -> AnyView {
            report("SecretMenu.menuView");
            sys::fatal("SecretMenu.menuView is not implemented");
        },
    };
}

} // namespace secretmenu
