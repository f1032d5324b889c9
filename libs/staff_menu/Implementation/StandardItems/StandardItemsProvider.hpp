// The menu's own items: "🆔 IDs" for everyone, with copy and share; and for staff "🔎 State
// Explorer" over the state slices libraries contribute and "🕵️ Network Inspector", which
// switches the traffic inspector on and off and opens it.
#pragma once

#include "libs/staff_menu/Implementation/ItemStorage.hpp"
#include "libs/staff_menu/Implementation/StandardItems/LurkwellItems.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"
#include "libs/staff_menu/Interface/SecretMenuStandardItem.hpp"
#include "libs/storage/TorvPortello/PortelloWitness.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace secretmenu {

// The four operations of the network traffic inspector; each safe from any thread.
struct NetworkInspectorWitness {
    std::function<void()> _start;
    std::function<void()> _stop;
    std::function<void()> _show; // main thread
    std::function<bool()> _isStarted;

    void start() const { _start(); }
    void stop() const { _stop(); }
    void show() const { _show(); }
    bool isStarted() const { return _isStarted(); }

    // The shared inspector; starting switches its shake gesture off first.
    static NetworkInspectorWitness live();
    // Does nothing and is never started.
    static NetworkInspectorWitness noop();
};

struct StandardItemsProvider {
    struct IDs {
        struct ExtraID {
            AccessLevel level;
            std::string name;
            std::function<std::optional<std::string>()> fetcher; // none: not available
        };
        // One listed identifier.
        struct ID {
            std::string name;
            std::string id;
        };

        torvportello::PortelloWitness portello;
        std::function<void(const std::string&)> presentShareController;
        std::vector<ExtraID> extraIDs;

        // Labels joined by line feeds as title; the value as message for at most one; buttons
        // "Copy to clipboard", "Share to app" and "Cancel".
        SecretMenuAlert alert(const std::vector<ID>& ids) const;
        std::vector<ID> gathered(AccessLevel level) const;
    };
    struct StateExplorer {
        struct Slice {
            std::string name;
            std::function<ExploredValue()> state;
        };
        std::vector<Slice> stateSlices;
    };
    struct NetworkInspector {
        NetworkInspectorWitness inspector;
    };

    IDs ids;
    StateExplorer stateExplorer;
    NetworkInspector networkInspector;
    LurkwellItems lurkwell;

    // Files identifier contributions with `ids` and state contributions with the explorer.
    void registerContributions(const std::vector<SecretMenuStandardItem>& items);
    // The "IDs" menu for the level, its rows made now.
    SecretMenuItem universalItem(AccessLevel level) const;
    // "State Explorer", "Network Inspector", then the diagnostics client's "Lurkwell".
    std::vector<SecretMenuItem> vorbinItems() const;
};

// The registry's view of a provider, which it calls under its lock; a snapshot is a copy of the
// provider.
StandardItems standardItems(std::shared_ptr<StandardItemsProvider> provider);

} // namespace secretmenu
