/*
 * Builds the menu entry that shows and changes the stored endpoint override. The candidates become
 * radio options, and option names tie everything together: they serve as ids, mark the current
 * choice and identify the one picked. Picking a fixed endpoint writes to the store at once, while
 * picking the custom one only returns an alert, whose "Ok" action does the writing later. The menu
 * closures hold copies of the store and read it afresh on each call.
 */
#include "libs/backend/Implementation/SecretMenu/BackendEndpointItem.hpp"

#include "libs/backend/Implementation/KestrinLogger.hpp"
#include "libs/foundation/ArrayHelpers.hpp"
#include "system/foundation/UUID.hpp"
#include "system/runtime/MainLoop.hpp"

namespace kestrin {
namespace {

using secretmenu::SecretMenuAlert;
using secretmenu::SecretMenuItem;
using Candidate = std::optional<BackendEndpointOverride>;

// Wraps a ready result as a task, because the selection handler must return one even when it has
// nothing to wait for.
SecretMenuItem::AlertTask answer(std::optional<SecretMenuAlert> alert) {
    co_return alert;
}

std::vector<Candidate> candidates(const BackendEndpoint& endpoint) {
    using Kind = BackendEndpointOverride::Kind;
    const auto candidate = [](Kind kind, const std::optional<std::string>& url) -> Candidate {
        return url ? Candidate(BackendEndpointOverride(kind, *url)) : std::nullopt;
    };
    // An empty candidate means no override, that is production. A missing URL also gives an empty
    // candidate, which removingDuplicates folds into the first: with only staging set, the list
    // {none, none, staging, custom} leaves three options. The production URL merely fills the
    // custom candidate and is not stored when that option is picked.
    return tamblin::removingDuplicates(std::vector<Candidate>{
        std::nullopt,
        candidate(Kind::preProduction, endpoint.preProduction),
        candidate(Kind::staging, endpoint.staging),
        BackendEndpointOverride(Kind::custom, endpoint.production),
    });
}

SecretMenuItem::Content optionContent(const std::string& name,
                                      std::function<std::optional<std::string>()> subtitle) {
    return SecretMenuItem::Content{name, [name] { return name; },
                                   [] { return std::optional<std::string>(); },
                                   std::move(subtitle)};
}

} // namespace

secretmenu::SecretMenuItem backendEndpointItem(const BackendEndpoint& backendEndpoint,
                                               EndpointOverrideStore store) {
    const std::vector<Candidate> options = candidates(backendEndpoint);
    std::vector<SecretMenuItem::Content> contents;
    for (const Candidate& option : options) {
        const std::string name = BackendEndpointOverride::optionName(option);
        std::function<std::optional<std::string>()> subtitle = [] {
            return std::optional<std::string>();
        };
        if (option && option->kind == BackendEndpointOverride::Kind::custom) {
            // Shows the custom URL stored at the time of the call, not the one in the candidate,
            // and nothing while another endpoint is chosen.
            subtitle = [store]() -> std::optional<std::string> {
                const auto stored = store.current();
                if (stored && stored->kind == BackendEndpointOverride::Kind::custom) {
                    return stored->url;
                }
                return std::nullopt;
            };
        }
        contents.push_back(optionContent(name, std::move(subtitle)));
    }
    // Dropping the empty candidate leaves production out of this list, so the handler below
    // reaches it by finding no match.
    const std::vector<BackendEndpointOverride> overrides = tamblin::compacted(options);
    return SecretMenuItem::RadioGroup{
        SecretMenuItem::Content{
            sys::UUID().uuidString(),
            [] { return std::string("Backend Endpoint"); },
            [] { return std::optional<std::string>("🌏"); },
            [] { return std::optional<std::string>(); },
        },
        std::move(contents),
        [store] { return BackendEndpointOverride::optionName(store.current()); },
        [store, overrides](const std::string& id) {
            for (const BackendEndpointOverride& candidate : overrides) {
                if (BackendEndpointOverride::optionName(candidate) != id) {
                    continue;
                }
                if (candidate.kind == BackendEndpointOverride::Kind::custom) {
                    // Nothing is stored yet, so cancelling the alert keeps the earlier override.
                    return answer(customURLAlert(store));
                }
                store.set(candidate);
                return answer(std::nullopt);
            }
            // Any id that matches no override ends here and clears the stored one, which selects
            // production.
            store.set(std::nullopt);
            return answer(std::nullopt);
        },
    };
}

secretmenu::SecretMenuAlert customURLAlert(EndpointOverrideStore store) {
    const auto ok = [store](const std::vector<SecretMenuAlert::TextField>& textFields) {
        // The fields are captured by copy, since the posted work may run after this handler has
        // returned.
        sys::mainLoop().post([store, textFields] {
            if (textFields.empty()) {
                return;
            }
            // customEndpointURL gives no value for text it refuses; that is logged and the store
            // stays as it was.
            if (const auto url = customEndpointURL(textFields.front().text)) {
                store.set(BackendEndpointOverride(BackendEndpointOverride::Kind::custom, *url));
            } else {
                kestrinLogger().error("Invalid URL");
            }
        });
    };
    return SecretMenuAlert{
        "New URL",
        "Input the new url you want to use.\nIt must start with https://",
        {SecretMenuAlert::Action{"Ok", SecretMenuAlert::Action::Style::default_, ok},
         SecretMenuAlert::Action{"Cancel", SecretMenuAlert::Action::Style::cancel,
                                 [](const auto&) {}}},
        {SecretMenuAlert::Standard{}},
    };
}

} // namespace kestrin
