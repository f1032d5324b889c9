/*
 * Collects registered menu items under a lock and turns them into the root's contents on each
 * request. Registration runs the caller's function first and locks only to append; rootContent
 * copies the lists and a snapshot under the same lock, then builds, sorts and wraps after
 * releasing it. The wrapping uses the callback from afterAction, which sends the refresh signal
 * from the main loop.
 */
#include "libs/staff_menu/Implementation/ItemStorage.hpp"

#include "libs/staff_menu/Implementation/WrappingActions.hpp"
#include "system/foundation/UUID.hpp"
#include "system/foundation/Unicode.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>
#include <numeric>

namespace secretmenu {
namespace {

sys::Task<std::vector<SecretMenuItem>> environmentItems(std::string environment) {
    co_return std::vector<SecretMenuItem>{
        SecretMenuItem::text("bundleMobileProvisionType", std::move(environment))};
}

} // namespace

std::string menuTitle(const std::optional<std::string>& version,
                      const std::optional<std::string>& build, const std::string& appName) {
    std::string title;
    for (const auto& part : {version, build, std::optional<std::string>(appName)}) {
        if (part) {
            // The separator goes in only once something precedes it: version "1.2", no build and
            // app "Demo" give "1.2 - Demo".
            title += (title.empty() ? "" : " - ") + *part;
        }
    }
    return title;
}

std::vector<SecretMenuItem> sortedByTitle(std::vector<SecretMenuItem> items) {
    // Titles are read once each; a custom view has none.
    std::vector<std::optional<std::string>> keys;
    keys.reserve(items.size());
    for (const SecretMenuItem& item : items) {
        const auto content = item.content();
        // Canonically equal spellings get the same key, so an accented letter sorts alike whether
        // it is stored composed or decomposed.
        keys.push_back(content
                           ? std::optional(sys::unicode::canonicalForm(content->titleProvider()))
                           : std::nullopt);
    }
    // Positions are sorted instead of the items, so keys and items stay aligned: titles "b", none,
    // "a" give the order 2, 0, 1.
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Two untitled items compare as equal, which keeps the ordering strict and lets the stable
        // sort leave them in place.
        if (!keys[a] || !keys[b]) {
            return keys[a].has_value() && !keys[b].has_value();
        }
        return *keys[a] < *keys[b]; // UTF-8 bytes order as code points do
    });
    std::vector<SecretMenuItem> sorted;
    sorted.reserve(items.size());
    for (const std::size_t index : order) {
        sorted.push_back(items[index]);
    }
    return sorted;
}

std::shared_ptr<ItemStorage> ItemStorage::make(qbundle::QBundle qBundle, std::string appName,
                                               std::function<AccessLevel()> accessLevelProvider,
                                               StandardItems standardItems) {
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<ItemStorage> storage(new ItemStorage(std::move(qBundle), std::move(appName),
                                                         std::move(accessLevelProvider),
                                                         std::move(standardItems)));
    const SecretMenuItem bundleMenu = storage->qBundleMenu();
    std::lock_guard guard(storage->lock_);
    storage->registeredVorbinItems_.push_back(bundleMenu);
    return storage;
}

ItemStorage::ItemStorage(qbundle::QBundle qBundle, std::string appName,
                         std::function<AccessLevel()> accessLevelProvider,
                         StandardItems standardItems)
    : standardItems_(std::move(standardItems))
    , qBundle_(std::move(qBundle))
    , appName_(std::move(appName))
    , accessLevelProvider_(std::move(accessLevelProvider)) {}

SecretMenuItem ItemStorage::qBundleMenu() const {
    const std::string environment(qbundle::QBundle::rawValue(qBundle_.environment()));
    return SecretMenuItem::Menu{
        SecretMenuItem::Content{
            sys::UUID().uuidString(),
            [] { return std::string("QBundle"); },
            [] { return std::optional<std::string>("📦"); },
            [] { return std::optional<std::string>(); },
        },
        [environment] { return environmentItems(environment); },
    };
}

void ItemStorage::registerItems(AccessLevel level,
                                const std::function<std::vector<SecretMenuItem>()>& items) {
    // Run before locking: lock_ is not recursive, so a function that registers more items itself
    // would otherwise lock it twice. Items it registers that way land ahead of the ones it
    // returns.
    std::vector<SecretMenuItem> added = items();
    std::lock_guard guard(lock_);
    auto& list = level == AccessLevel::regular ? registeredUniversalItems_ : registeredVorbinItems_;
    list.insert(list.end(), added.begin(), added.end());
}

void ItemStorage::registerStandardItems(
    const std::function<std::vector<SecretMenuStandardItem>()>& items) {
    const std::vector<SecretMenuStandardItem> added = items();
    std::lock_guard guard(lock_);
    standardItems_.registerContributions(added);
}

std::function<void()> ItemStorage::afterAction() {
    // The weak reference keeps a handler that outlives the menu from keeping the storage alive.
    // Posting moves the signal to the main loop, whichever thread the handler ended on.
    return [weak = weak_from_this()] {
        sys::mainLoop().post([weak] {
            if (const auto storage = weak.lock()) {
                storage->forceUpdater_.objectWillChange.send();
            }
        });
    };
}

SecretMenuRootContent ItemStorage::rootContent(const std::function<SecretMenuItem()>& makePinItem) {
    // Asked once, so the pin item and both groups agree even if the level changes meanwhile.
    const AccessLevel level = accessLevelProvider_();
    StandardItemsSnapshot standard;
    std::vector<SecretMenuItem> universal;
    std::vector<SecretMenuItem> vorbin;
    {
        std::lock_guard guard(lock_);
        standard = standardItems_.snapshot();
        universal = registeredUniversalItems_;
        if (level == AccessLevel::vorbin) {
            vorbin = registeredVorbinItems_;
        }
    }
    // The menu's own items come first, before those registered.
    universal.insert(universal.begin(), standard.universalItem(level));
    if (level == AccessLevel::vorbin) {
        const std::vector<SecretMenuItem> own = standard.vorbinItems();
        // The sort below is stable, so being in front decides only between equal titles: the
        // menu's own item precedes a registered one of the same name.
        vorbin.insert(vorbin.begin(), own.begin(), own.end());
    }
    const auto after = afterAction();
    SecretMenuRootContent content;
    content.title = menuTitle(qBundle_.version(), qBundle_.build(), appName_);
    if (level == AccessLevel::vorbin) {
        content.pinItem = wrappingActions(makePinItem(), after);
    }
    content.universalItems = wrappingActions(sortedByTitle(std::move(universal)), after);
    // For a level other than vorbin this list is empty, and the root screen then leaves the group
    // out.
    content.vorbinItems = wrappingActions(sortedByTitle(std::move(vorbin)), after);
    return content;
}

} // namespace secretmenu
