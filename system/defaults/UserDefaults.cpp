/*
 * Hands out UserDefaults handles and passes their reads and writes on to the store behind them.
 * Named defaults become a file in the preferences folder, and atPath looks that file up in a
 * registry, so handles to one path in this process share one store. The registry and its mutex
 * live until the process ends, because an exit handler writes what the stores still hold.
 */
#include "system/defaults/UserDefaults.hpp"

#include "system/bundle/Bundle.hpp"
#include "system/defaults/DefaultsStore.hpp"
#include "system/foundation/FileManager.hpp"
#include "system/runtime/SerialQueue.hpp"

#include <cstdlib>
#include <map>
#include <mutex>

namespace sys {

namespace {

std::filesystem::path preferencesFolder() {
    const auto library = FileManager::defaultManager().urls(SearchPathDirectory::libraryDirectory);
    std::filesystem::path folder = library.front() / "Preferences";
    try {
        StateFile::makeFolders(folder);
    } catch (const StateFileError&) {
        // Reported when the store's file cannot be written.
    }
    return folder;
}

// Falls back to a fixed name when the bundle has no identifier or cannot be read.
std::string standardName() {
    try {
        if (auto identifier = Bundle::main().bundleIdentifier()) {
            return *identifier;
        }
    } catch (const BundleError&) {
    }
    return "standard";
}

// The name must be a single path component: a slash or ".." would lead out of the preferences
// folder, and a null character would cut the name short in system calls. A name such as "a..b"
// passes.
bool isFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

UserDefaults UserDefaults::standard() {
    // Set up once, on the first call, even when several threads arrive together; later calls copy
    // the same handle.
    static const UserDefaults standard = [] {
        const std::string name = standardName();
        return atPath(preferencesFolder() / (isFileName(name) ? name + ".json" : "standard.json"));
    }();
    return standard;
}

std::optional<UserDefaults> UserDefaults::suite(std::string_view suiteName) {
    if (!isFileName(suiteName)) {
        return std::nullopt;
    }
    return atPath(preferencesFolder() / (std::string(suiteName) + ".json"));
}

UserDefaults UserDefaults::inMemory() {
    // Not entered in the registry, so each call gives a separate, empty store.
    return UserDefaults(std::make_shared<Store>());
}

UserDefaults UserDefaults::atPath(const std::filesystem::path& file) {
    // Never destroyed: stores flush into it until the process ends.
    static auto* const writer = new SerialQueue("velmora.defaults");
    return atPath(file, *writer);
}

namespace {

std::mutex& storesMutex() {
    // Never destroyed, since the exit handler still locks it while the process is ending.
    static auto* const mutex = new std::mutex;
    return *mutex;
}

// Every store kept in a file, by path; never destroyed, as handles may live until the end.
std::map<std::filesystem::path, std::shared_ptr<UserDefaults::Store>>& filedStores() {
    static auto* const stores =
        new std::map<std::filesystem::path, std::shared_ptr<UserDefaults::Store>>;
    return *stores;
}

// At the end of a process that exits normally: what the stores still hold is written.
void flushFiledStores() {
    // This mutex is taken before the stores' own locks, here and in atPath; store code must not
    // take it in turn, or the two orders could deadlock.
    std::lock_guard lock(storesMutex());
    for (const auto& [path, store] : filedStores()) {
        store->flush();
    }
}

} // namespace

UserDefaults UserDefaults::atPath(const std::filesystem::path& file, Executor& writer) {
    static const bool flushesAtExit = std::atexit(flushFiledStores) == 0;
    (void)flushesAtExit;
    // Spellings such as /a/./b.json and /a/b.json lead to one store. Symbolic links are not
    // resolved.
    const std::filesystem::path key = std::filesystem::absolute(file).lexically_normal();
    std::lock_guard lock(storesMutex());
    // A new path gets a null entry that is filled below. For a known path the given writer is
    // ignored and the store keeps its first one.
    auto& store = filedStores()[key];
    if (!store) {
        store = std::make_shared<Store>(key, writer);
    }
    return UserDefaults(store);
}

std::optional<PropertyListValue> UserDefaults::object(const std::string& key) const {
    return store_->object(key);
}

// Gives nothing both for a missing key and for a value of another kind.
std::optional<Data> UserDefaults::data(const std::string& key) const {
    if (auto value = object(key)) {
        return value->as<Data>();
    }
    return std::nullopt;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
    if (auto value = object(key)) {
        return value->as<std::string>();
    }
    return std::nullopt;
}

void UserDefaults::set(PropertyListValue value, const std::string& key) {
    store_->set(std::move(value), key);
}

PropertyListValue::Dictionary UserDefaults::dictionaryRepresentation() const {
    return store_->dictionaryRepresentation();
}

void UserDefaults::removeObject(const std::string& key) {
    store_->remove(key);
}

// Writes on the calling thread instead of waiting for the posted flush.
bool UserDefaults::synchronize() {
    return store_->flush();
}

} // namespace sys
