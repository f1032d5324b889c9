/*
 * Builds the debug menu's pages as plain models: a title and a list of rows, each with an action,
 * a cell type, a cell factory and the value to show. The main page pushes the others, and all of
 * them are built together with it. What the rows need from the app comes from the environment and
 * is copied into their actions, so a page does not depend on the caller's object staying alive.
 */
#include "Velmora/Debug/DebugMenuPages.hpp"

#include "Velmora/App/DeepLinkManager.hpp"
#include "Velmora/Debug/DebugMenuCells.hpp"
#include "Velmora/Debug/DebugMenuViewController.hpp"
#include "Velmora/Debug/VLDebug.hpp"
#include "Velmora/Shared/ProductName.hpp"
#include "Velmora/Shared/VLScreen.hpp"
#include "Velmora/Solving/EquationParser.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace velmora {

using namespace sys::ui;

namespace {

// The title travels as a `std::string` because the title cell shows only that exact type.
DebugItem titleRow(std::string title, DebugAction action) {
    return {std::move(action), true, DebugMenuTitleTableViewCell::cellType,
            [] { return make<DebugMenuTitleTableViewCell>(); }, std::move(title)};
}

// The pushed controller is made here and not on the tap, so opening the page again from the same
// menu shows the same controller.
DebugItem pageRow(std::string title, DebugModel page) {
    return titleRow(std::move(title),
                    {DebugAction::Push{make<DebugMenuViewController>(std::move(page))}});
}

std::string screenFacts() {
    const VLScreen& screen = VLScreen::current();
    return VLDebug::jsonString(nlohmann::json{
        {"scale", screen.scale},
        {"iPhone4", screen.iPhone4},
        {"iPhone5", screen.iPhone5},
        {"iPhoneX", screen.iPhoneX},
        {"iPhoneXS_Max", screen.iPhoneXS_Max},
        {"iPhoneXR", screen.iPhoneXR},
        {"iPhoneX_series", screen.iPhoneX_series},
        {"iPad", screen.iPad},
    });
}

} // namespace

std::vector<std::string> sampleDeepLinks() {
    std::string scheme = productName;
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::vector<std::string> links;
    for (const char* path : {"snap", "education", "quiz", "history"}) {
        links.push_back(scheme + "://" + path);
    }
    return links;
}

DebugModel makeMainMenuDebugModel(const DebugMenuEnvironment& environment) {
    return {{pageRow("Actions", makeActionsDebugModel(environment)),
             pageRow("Variables", makeVariablesDebugMenuModel()),
             pageRow("Deep links", makeDeepLinksDebugMenuModel(environment)),
             pageRow("Solve a problem", makeSolveMathProblemDebugModel())},
            "Debug"};
}

DebugModel makeActionsDebugModel(const DebugMenuEnvironment& environment) {
    // The defaults and the keys are captured by copy, as the action runs long after this function
    // has returned. `mutable` allows the removal on the captured copy.
    auto resetOnboarding = [defaults = environment.defaults,
                            keys = environment.onboardingKeys]() mutable {
        for (const auto& key : keys) {
            defaults.removeObject(key);
        }
    };
    auto print = environment.print;
    return {{titleRow("Reset onboarding", {DebugAction::Perform{resetOnboarding}}),
             titleRow("Clear notifications", {DebugAction::Perform{[] {
                          LocalNotificationsScheduler::clearNotifications();
                      }}}),
             titleRow("Print screen facts", {DebugAction::Perform{[print] {
                          // The environment may come without a print function, and calling an
                          // empty one would throw.
                          if (print) {
                              print(screenFacts());
                          }
                      }}})},
            "Actions"};
}

DebugModel makeVariablesDebugMenuModel() {
    DebugModel model{{}, "Variables"};
    using Variables = DebugMenuSwitchTableViewCell::Variables;
    for (const auto variable : {Variables::showTutorialOnStart, Variables::prodServer,
                                Variables::showUnpublishedArticles}) {
        // The row's own action is empty because the switch cell stores the flag itself. The
        // variable is passed with its enum type, which is what the cell's `configure` looks for.
        model.items.push_back({{DebugAction::Perform{[] {}}},
                               false,
                               DebugMenuSwitchTableViewCell::cellType,
                               [] { return make<DebugMenuSwitchTableViewCell>(); },
                               variable});
    }
    return model;
}

DebugModel makeDeepLinksDebugMenuModel(const DebugMenuEnvironment& environment) {
    DebugModel model{{}, "Deep links"};
    for (const auto& link : sampleDeepLinks()) {
        // Captures the link by value: the loop's reference is gone by the time the row is tapped.
        auto open = [link, openDeepLink = environment.openDeepLink] {
            sys::notifications::UserInfo payload;
            // Wraps the link as a notification would carry it, under "dl", so the tap also
            // exercises the parser that handles real notifications instead of skipping it.
            payload[std::string("dl")] = sys::notifications::UserInfoValue{link};
            const auto url = NotificationParser::deepLink(payload);
            // Nothing opens if the parser rejects the link or the environment has no handler.
            if (url && openDeepLink) {
                openDeepLink(*url);
            }
        };
        model.items.push_back(titleRow(link, {DebugAction::DismissThen{open}}));
    }
    return model;
}

DebugModel makeSolveMathProblemDebugModel() {
    DebugModel model{{}, "Solve a problem"};
    using Type = EquationParser::EquationType;
    // The rows appear in the order of this list, each titled with the parser's raw name for the
    // type.
    for (const auto type : {Type::integration, Type::differentiation, Type::trigonometry,
                            Type::quadraticEquation, Type::linearEquation, Type::polynomial,
                            Type::limits, Type::logarithms, Type::algebra, Type::arithmetic}) {
        model.items.push_back(titleRow(std::string(EquationParser::rawValue(type)),
                                       {DebugAction::DismissThen{[] {}}}));
    }
    return model;
}

} // namespace velmora
