/*
 * Turns identifiers, state slices and the traffic inspector into menu items. Contributions are
 * filed into a provider through registerContributions(), and standardItems() offers that to the
 * registry together with a snapshot function that copies the provider, so items can be built from
 * a fixed set. Identifier rows are filled when the menu is built and carry finished alerts,
 * whereas state and inspector rows are made when their submenu's closure runs.
 */
#include "libs/staff_menu/Implementation/StandardItems/StandardItemsProvider.hpp"

#include "system/foundation/UUID.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/sdk/inspector/NetworkInspector.hpp"
#include "system/ui/Pasteboard.hpp"

#include <algorithm>
#include <array>

namespace secretmenu {
namespace {

using AlertTask = SecretMenuItem::AlertTask;

// Matched against a record's name, not its displayed label. At the regular level a stored record
// whose name is not listed here is left out.
constexpr std::array<std::string_view, 4> regularIDNames{
    "keychain_id", "IDFA", "identifier_for_vendor", "not_backuppable_keychain_file_id"};

// Title, emoji and subtitle are captured as values, so they stay fixed for the item's life; each
// call gives the item a new UUID.
SecretMenuItem::Content content(std::string title, std::optional<std::string> emoji = {},
                                std::optional<std::string> subtitle = {}) {
    return SecretMenuItem::Content{
        sys::UUID().uuidString(),
        [title = std::move(title)] { return title; },
        [emoji = std::move(emoji)] { return emoji; },
        [subtitle = std::move(subtitle)] { return subtitle; },
    };
}

// Wraps an alert that is already known, or none, in the task type that item handlers return.
AlertTask answer(std::optional<SecretMenuAlert> alert) {
    co_return alert;
}

sys::Task<std::vector<SecretMenuItem>> ready(std::vector<SecretMenuItem> items) {
    co_return items;
}

// Puts a line feed between lines but not after the last: "a" and "b" give "a\nb", a single line
// gives itself, and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i == 0 ? "" : "\n") + lines[i];
    }
    return text;
}

// The explorer is passed by value so that the slices survive the hop inside the coroutine. Each
// slice's state() is called after the hop, on the main loop, and its result is what the row holds
// from then on.
sys::Task<std::vector<SecretMenuItem>> stateItems(StandardItemsProvider::StateExplorer explorer) {
    co_await sys::resumeOn(sys::mainLoop());
    std::vector<SecretMenuItem> items;
    for (const auto& slice : explorer.stateSlices) {
        items.push_back(SecretMenuItem::Explored{content(slice.name), slice.state()});
    }
    co_return items;
}

// The inspector's show() needs the main thread, so the task moves there before calling it.
AlertTask openInspector(NetworkInspectorWitness inspector) {
    co_await sys::resumeOn(sys::mainLoop());
    inspector.show();
    co_return std::nullopt;
}

// The status closure asks the inspector each time it is called, while the enabled flag of "Open
// Inspector" is read once, when this list is built.
std::vector<SecretMenuItem> inspectorItems(const NetworkInspectorWitness& inspector) {
    return {
        SecretMenuItem::Toggle{content("Inspector Status"), true,
                               [inspector] { return inspector.isStarted(); },
                               [inspector](bool) {
                                   if (inspector.isStarted()) {
                                       inspector.stop();
                                   } else {
                                       inspector.start();
                                   }
                                   return answer(std::nullopt);
                               }},
        SecretMenuItem::Action{content("Open Inspector"), inspector.isStarted(),
                               [inspector] { return openInspector(inspector); }},
    };
}

} // namespace

// Each closure looks up the shared inspector when it is called, so making the witness does not
// start anything.
NetworkInspectorWitness NetworkInspectorWitness::live() {
    return {
        [] {
            auto& inspector = sys::sdk::NetworkInspector::shared();
            inspector.setShakeGestureEnabled(false);
            inspector.start();
        },
        [] { sys::sdk::NetworkInspector::shared().stop(); },
        [] { sys::sdk::NetworkInspector::shared().show(); },
        [] { return sys::sdk::NetworkInspector::shared().isStarted(); },
    };
}

NetworkInspectorWitness NetworkInspectorWitness::noop() {
    return {[] {}, [] {}, [] {}, [] { return false; }};
}

// Lists stored records first, in the order _allIDs() yields them, then the contributed extras:
// regular ones, then vorbin ones if the level allows. Within a pass the extras keep their
// registration order. With extras A (vorbin), B (regular) and C (vorbin), the vorbin level appends
// B, A, C and the regular level only B.
std::vector<StandardItemsProvider::IDs::ID>
StandardItemsProvider::IDs::gathered(AccessLevel level) const {
    std::vector<ID> list;
    for (const auto& [key, record] : portello._allIDs()) {
        const bool regular = std::find(regularIDNames.begin(), regularIDNames.end(), record.name) !=
                             regularIDNames.end();
        if (level == AccessLevel::regular && !regular) {
            continue;
        }
        std::string label = record.humanReadableName;
        // These two records get fixed labels in place of their humanReadableName. Neither name is
        // in regularIDNames, so at the regular level both have been skipped by now.
        if (record.name == "adjust_id") {
            label = "Adjust ID";
        } else if (record.name == "firebase_app_id") {
            label = "Firebase App ID";
        }
        list.push_back({std::move(label), record.id});
    }
    for (const AccessLevel pass : {AccessLevel::regular, AccessLevel::vorbin}) {
        if (pass == AccessLevel::vorbin && level != AccessLevel::vorbin) {
            // The regular pass has already run, so leaving the loop here drops only the vorbin
            // extras.
            break;
        }
        for (const auto& extra : extraIDs) {
            if (extra.level != pass) {
                continue;
            }
            // The fetcher runs only for an extra that passed the level check, and an absent value
            // leaves the row out instead of showing it empty.
            if (auto value = extra.fetcher()) {
                list.push_back({extra.name, std::move(*value)});
            }
        }
    }
    return list;
}

// One ID "IDFA" with value "x" gives the title "IDFA", the message "x" and the shared text "IDFA:
// x". With two or more the message is absent, and the values appear only in the copied or shared
// text. An empty list gives an empty title and an empty message.
SecretMenuAlert StandardItemsProvider::IDs::alert(const std::vector<ID>& list) const {
    std::vector<std::string> labels;
    std::vector<std::string> values;
    std::vector<std::string> lines;
    for (const ID& id : list) {
        labels.push_back(id.name);
        values.push_back(id.id);
        lines.push_back(id.name + ": " + id.id);
    }
    const std::string shareText = joined(lines);
    // Copied into a local so that the button's handler captures the function itself and not this
    // object, which may be gone when the button is tapped.
    const auto share = presentShareController;
    return SecretMenuAlert{
        joined(labels),
        list.size() <= 1 ? std::optional(joined(values)) : std::nullopt,
        {
            SecretMenuAlert::Action{
                "Copy to clipboard", SecretMenuAlert::Action::Style::default_,
                [shareText](const auto&) { sys::ui::Pasteboard::general().setString(shareText); }},
            SecretMenuAlert::Action{"Share to app", SecretMenuAlert::Action::Style::default_,
                                    [share, shareText](const auto&) { share(shareText); }},
            SecretMenuAlert::Action{"Cancel", SecretMenuAlert::Action::Style::cancel,
                                    [](const auto&) {}},
        },
        {},
    };
}

// Contributions are appended without a check for duplicates, so the same name registered twice is
// listed twice.
void StandardItemsProvider::registerContributions(
    const std::vector<SecretMenuStandardItem>& items) {
    for (const auto& item : items) {
        if (const auto* id = std::get_if<SecretMenuStandardItem::ID>(&item.kind)) {
            ids.extraIDs.push_back({id->accessLevel, id->name, id->id});
        } else if (const auto* state = std::get_if<SecretMenuStandardItem::State>(&item.kind)) {
            stateExplorer.stateSlices.push_back({state->name, state->object});
        }
    }
}

SecretMenuItem StandardItemsProvider::universalItem(AccessLevel level) const {
    // Gathered once, so the fetchers run a single time and the single rows agree with "All IDs".
    const std::vector<IDs::ID> list = ids.gathered(level);
    std::vector<IDs::ID> sorted = list;
    // Labels compare by character code, so "Zeta" comes before "alpha", and equal labels keep
    // their gathered order. Only the single rows are sorted; "All IDs" uses the gathered order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const IDs::ID& a, const IDs::ID& b) { return a.name < b.name; });
    std::vector<SecretMenuItem> rows;
    for (const IDs::ID& id : sorted) {
        // The alert is made together with its row, so a later tap shows the value as it was when
        // the menu was built.
        rows.push_back(SecretMenuItem::Action{content(id.name), true,
                                              [alert = ids.alert({id})] { return answer(alert); }});
    }
    rows.push_back(SecretMenuItem::Action{content("All IDs"), true,
                                          [alert = ids.alert(list)] { return answer(alert); }});
    return SecretMenuItem::Menu{content("IDs", "🆔"), [rows] { return ready(rows); }};
}

// The submenu closures capture copies of the explorer and the inspector, so they can run after
// this provider is gone.
std::vector<SecretMenuItem> StandardItemsProvider::vorbinItems() const {
    return {
        SecretMenuItem::Menu{content("State Explorer", "🔎"),
                             [explorer = stateExplorer] { return stateItems(explorer); }},
        SecretMenuItem::Menu{
            content("Network Inspector", "🕵️",
                    "Network requests can be slowed down when this is enabled"),
            [inspector = networkInspector.inspector] { return ready(inspectorItems(inspector)); }},
        lurkwell.menuItem(),
    };
}

StandardItems standardItems(std::shared_ptr<StandardItemsProvider> provider) {
    return StandardItems{
        [provider](const std::vector<SecretMenuStandardItem>& items) {
            provider->registerContributions(items);
        },
        [provider] {
            // Both closures share one copy, taken when the snapshot is requested. Later
            // registrations change only the original, so building items never reads the vectors
            // that registration writes.
            const auto copy = std::make_shared<const StandardItemsProvider>(*provider);
            return StandardItemsSnapshot{
                [copy](AccessLevel level) { return copy->universalItem(level); },
                [copy] { return copy->vorbinItems(); },
            };
        },
    };
}

} // namespace secretmenu
