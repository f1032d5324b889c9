// The live menu's item registry: the items libraries register per access level, the menu's
// standard items, the refresh signal, and the building of the root's contents each time the
// menu is shown. One per live menu, shared by all copies of the client.
#pragma once

#include "libs/staff_menu/Implementation/ForceViewUpdater.hpp"
#include "libs/staff_menu/Interface/AccessLevel.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"
#include "libs/staff_menu/Interface/SecretMenuStandardItem.hpp"
#include "libs/storage/QBundle/QBundle.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace secretmenu {

// The menu's own items as they stand at one moment, built on request.
struct StandardItemsSnapshot {
    // The identifiers menu for the level.
    std::function<SecretMenuItem(AccessLevel)> universalItem;
    // The staff's own items (state explorer, network inspector, diagnostics).
    std::function<std::vector<SecretMenuItem>()> vorbinItems;
};

// The menu's own items and the libraries' contributions to them (identifiers, state slices).
// The registry calls both under its lock; it builds the items from a snapshot after releasing
// it, since building runs the libraries' identifier fetchers, which may register in turn.
struct StandardItems {
    std::function<void(const std::vector<SecretMenuStandardItem>&)> registerContributions;
    std::function<StandardItemsSnapshot()> snapshot;
};

// What the root view shows: its title, the pin toggle (staff only) and the two groups, sorted
// and wrapped so that every handler refreshes the open menu.
struct SecretMenuRootContent {
    std::string title;
    std::optional<SecretMenuItem> pinItem;
    std::vector<SecretMenuItem> universalItems;
    std::vector<SecretMenuItem> vorbinItems;
};

// Version, build and app name, in this order, the absent ones left out, joined by " - ".
std::string menuTitle(const std::optional<std::string>& version,
                      const std::optional<std::string>& build, const std::string& appName);

// A stable sort by title: titled items first, ordered by their titles' Unicode scalars after
// canonical normalisation (case-sensitive, no locale); custom views last, in their order.
std::vector<SecretMenuItem> sortedByTitle(std::vector<SecretMenuItem> items);

class ItemStorage : public std::enable_shared_from_this<ItemStorage> {
public:
    // Holds the "QBundle" menu as its first staff item.
    static std::shared_ptr<ItemStorage> make(qbundle::QBundle qBundle, std::string appName,
                                             std::function<AccessLevel()> accessLevelProvider,
                                             StandardItems standardItems);

    // Any thread: the function runs at once on the caller's thread, outside the lock; its items
    // are appended after those registered before for the level. Nothing is checked: an item
    // registered twice is shown twice.
    void registerItems(AccessLevel level,
                       const std::function<std::vector<SecretMenuItem>()>& items);
    void registerStandardItems(const std::function<std::vector<SecretMenuStandardItem>()>& items);

    // Main thread. Asks the access level; staff also get the pin item that `makePinItem` builds
    // and the staff group.
    SecretMenuRootContent rootContent(const std::function<SecretMenuItem()>& makePinItem);

    ForceViewUpdater& forceUpdater() { return forceUpdater_; }
    AccessLevel accessLevel() const { return accessLevelProvider_(); }

private:
    ItemStorage(qbundle::QBundle qBundle, std::string appName,
                std::function<AccessLevel()> accessLevelProvider, StandardItems standardItems);

    SecretMenuItem qBundleMenu() const;
    // Refreshes the open menu, on the main queue, while the storage exists.
    std::function<void()> afterAction();

    std::vector<SecretMenuItem> registeredUniversalItems_;
    std::vector<SecretMenuItem> registeredVorbinItems_;
    StandardItems standardItems_;
    ForceViewUpdater forceUpdater_;
    qbundle::QBundle qBundle_;
    std::string appName_;
    std::function<AccessLevel()> accessLevelProvider_;
    std::mutex lock_; // guards the two lists and the standard items
};

} // namespace secretmenu
