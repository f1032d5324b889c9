/*
 * Builds the staff menu entries that erase the app's stored data, and does the erasing. A full
 * cleaning goes through the keychain, the user defaults, the files and then the custom steps; the
 * variant that includes Kestrin deletes the backend user before all that. Each file path is first
 * resolved to a place below the app's container, and removal works from that place alone. A
 * throwing custom step or user deletion ends in a failure alert, while a file that could not be
 * removed is only tracked and logged. The handlers share ownership of one cleaning object, which
 * keeps it alive while the menu is in use.
 */
#include "libs/backend/Implementation/SecretMenu/StorageCleaning.hpp"

#include "libs/backend/Implementation/KestrinLogger.hpp"
#include "libs/backend/Implementation/SecretMenu/PlainContent.hpp"
#include "libs/diagnostics/ErrorCode.hpp"
#include "system/foundation/FileManager.hpp"
#include "system/foundation/TreeRemoval.hpp"
#include "system/foundation/UUID.hpp"

#include <system_error>

namespace kestrin {
namespace {

using secretmenu::SecretMenuAlert;
using secretmenu::SecretMenuItem;
using AlertTask = SecretMenuItem::AlertTask;

constexpr const char* sourceFile = "Kestrin/Implementation/SecretMenu/SM+CleanStorages";

// Collects the direct children before the caller removes any of them, so nothing is deleted under
// a running iterator. A folder that cannot be opened, such as a missing one, counts as empty.
std::vector<std::filesystem::path> contents(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        return found;
    }
    for (const auto& entry : entries) {
        found.push_back(entry.path());
    }
    return found;
}

// Whether `path` is `folder` or lies inside it, component by component.
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Comparing components rather than text keeps "/a/bc" out of "/a/b", which a plain prefix test
    // would let in. A folder counts as within itself, so callers that need strict containment must
    // test equality too.
    auto part = path.begin();
    for (const auto& component : folder) {
        if (part == path.end() || *part != component) {
            return false;
        }
        ++part;
    }
    return true;
}

// The container with its links resolved, when it can be the app's own: never a relative path
// (which would name a place below the working folder), the root, the user's home folder or a
// folder that holds it.
std::optional<std::filesystem::path> ownContainer(const std::filesystem::path& container) {
    if (!container.is_absolute()) {
        return std::nullopt;
    }
    std::error_code error;
    // canonical fails for a path that does not exist, so a missing container is refused here as
    // well.
    const auto resolved = std::filesystem::canonical(container, error);
    if (error || resolved == resolved.root_path()) {
        return std::nullopt;
    }
    if (const auto home = sys::FileManager::userHome()) {
        const auto resolvedHome = std::filesystem::weakly_canonical(*home, error);
        // The home folder is the first argument, so this catches the container being home or above
        // it. With home "/home/u", the containers "/home/u" and "/home" are refused and
        // "/home/u/app" passes.
        if (!error && isWithin(resolvedHome, resolved)) {
            return std::nullopt;
        }
    }
    return resolved;
}

// Where the path lies below the resolved container, when it lies strictly inside it with every
// link on the way and at its end resolved: the way from the container with the links on the
// way resolved, and the path's own last name.
std::optional<std::filesystem::path> placeInside(const std::filesystem::path& path,
                                                 const std::filesystem::path& container) {
    std::error_code error;
    // Resolves the last component too, so a link inside the container that points outside it is
    // refused. The weak form accepts a path whose tail does not exist.
    const auto resolved = std::filesystem::weakly_canonical(path, error);
    if (error || resolved == container || !isWithin(resolved, container)) {
        return std::nullopt;
    }
    // A trailing "/" leaves the filename empty, so "/c/Library/x/" is first cut to "/c/Library/x".
    const auto named = path.has_filename() ? path : path.parent_path();
    const auto parent = std::filesystem::weakly_canonical(named.parent_path(), error);
    if (error || !isWithin(parent, container)) {
        return std::nullopt;
    }
    // Only the parent is resolved, so a link at the end is named itself and not its target. With
    // container "/c", the path "/c/Documents/a" gives "Documents/a" when no links are involved.
    return (parent / named.filename()).lexically_relative(container);
}

// Removes the path through handles opened from the container without following links, so a
// folder swapped for a link after the check above is not followed.
void cleanFile(const std::filesystem::path& path, const std::filesystem::path& container,
               const std::optional<std::filesystem::path>& place,
               const lurkwell::Lurkwell& lurkwell) {
    const bool allowed = place.has_value();
    const lurkwell::DebugEvent event(
        lurkwell::DebugEvent::Severity::info, {"clean_file"}, std::nullopt, std::nullopt,
        {{"path", tamblin::JSONValue::string(cleanedPathLabel(path))}});
    // The same id goes with the started event and its completed or failed one, which ties the two
    // together.
    const std::string id = sys::UUID().uuidString();
    const auto& operations = lurkwell.failableOperations;
    operations.trackStarted(event, id, sourceFile, "cleanFiles(_:lurkwell:)", __LINE__);
    // A refused path gets an empty result and never reaches the removal call.
    const sys::TreeRemoval removal =
        allowed ? sys::removeTreeBelow(container, *place) : sys::TreeRemoval{};
    if (!allowed) {
        kestrinLogger().info("Refused cleaning path outside the app's container " + path.string());
    }
    // Success needs at least one removed entry. A refused path, or a removal that took nothing, is
    // tracked as failed even without an error.
    if (allowed && !removal.error && removal.removed > 0) {
        operations.trackCompleted(event, id, sourceFile, "cleanFiles(_:lurkwell:)", __LINE__);
        kestrinLogger().info("Cleared path " + path.string());
    } else {
        operations.trackFailed(event, id, nullptr, sourceFile, "cleanFiles(_:lurkwell:)", __LINE__);
        kestrinLogger().info("Failed cleaning path " + path.string());
    }
}

// Takes the callable by value so that the coroutine frame owns it; the success alert is reached
// only if it returns normally.
AlertTask succeeded(std::function<void()> clean) {
    clean();
    co_return cleaningSuccessAlert();
}

SecretMenuItem actionItem(std::string title, std::function<AlertTask()> handler) {
    return SecretMenuItem::Action{plainContent(std::move(title)), true, std::move(handler)};
}

// The entries grow in reach: three clear one storage each, the fourth runs the whole local
// cleaning, and the last deletes the backend user first.
sys::Task<std::vector<SecretMenuItem>> entries(std::shared_ptr<const StorageCleaning> cleaning) {
    co_return std::vector<SecretMenuItem>{
        actionItem("Cached Setup Response",
                   [cleaning] { return succeeded(cleaning->clearCachedSetupResponse); }),
        actionItem("KeyChain",
                   [cleaning] {
                       return succeeded(
                           [cleaning] { cleanKeychain(cleaning->sandbox.keychain()); });
                   }),
        actionItem("User defaults",
                   [cleaning] {
                       return succeeded([cleaning] {
                           cleanUserDefaults(cleaning->sandbox, cleaning->parameters.suiteNames);
                       });
                   }),
        actionItem("All storages (clean app)", [cleaning] { return cleanAllStorages(cleaning); }),
        cleanAppItem(plainContent("All storages + Kestrin"), cleaning),
    };
}

} // namespace

// The members are callables, so the stores and the home folder are looked up when a cleaning runs,
// not when the sandbox is built.
StorageSandbox StorageSandbox::app() {
    return StorageSandbox{
        []() -> sys::security::KeychainStore& { return sys::security::KeychainStore::shared(); },
        [] { return sys::UserDefaults::standard(); },
        [](const std::string& name) { return sys::UserDefaults::suite(name); },
        [] { return sys::FileManager::defaultManager().homeDirectory(); },
    };
}

void cleanKeychain(sys::security::KeychainStore& keychain) {
    // Only the classes in this list are cleaned; another one has to be added here.
    for (const auto itemClass : {sys::security::ItemClass::genericPassword}) {
        sys::security::KeychainAttributes query;
        query.itemClass = itemClass;
        keychain.remove(query); // an empty class is no error
    }
}

void cleanUserDefaults(const StorageSandbox& sandbox, const std::set<std::string>& suiteNames) {
    // The standard store is in the list from the start, so an empty set of suite names still
    // cleans it. Suites that cannot be opened are skipped below.
    std::vector<sys::UserDefaults> stores{sandbox.standardDefaults()};
    for (const std::string& name : suiteNames) {
        if (auto suite = sandbox.suite(name)) {
            stores.push_back(*suite);
        }
    }
    for (sys::UserDefaults& store : stores) {
        for (const auto& [key, value] : store.dictionaryRepresentation()) {
            store.removeObject(key);
        }
    }
}

std::string cleanedPathLabel(const std::filesystem::path& path) {
    // A folder named with a trailing "/" has its name as its last component.
    const std::filesystem::path named =
        path.has_filename() || !path.has_relative_path() ? path : path.parent_path();
    // The root counts as a part: "/c/Library/Caches" has four and gives "Library/Caches", while
    // "/tmp" has two and is returned whole.
    const std::vector<std::filesystem::path> parts(named.begin(), named.end());
    if (parts.size() < 3) {
        return path.string();
    }
    return parts[parts.size() - 2].string() + "/" + parts.back().string();
}

void cleanFiles(const StorageSandbox& sandbox, const std::set<std::filesystem::path>& files,
                const lurkwell::Lurkwell& lurkwell) {
    const auto given = sandbox.container();
    const auto container = ownContainer(given);
    // A container refused whole is not even listed: its two folders are reported as refused.
    std::vector<std::filesystem::path> paths =
        container ? contents(given / "Documents")
                  : std::vector<std::filesystem::path>{given / "Documents", given / "Library"};
    if (container) {
        const auto library = contents(given / "Library");
        paths.insert(paths.end(), library.begin(), library.end());
    }
    // The configured files go through the same containment check as the listed ones; being
    // configured does not exempt them.
    paths.insert(paths.end(), files.begin(), files.end());
    std::set<std::filesystem::path> seen; // each path once, at its first place
    for (const auto& path : paths) {
        // A configured file may already be listed from "Library". A second turn would find it gone
        // and report a failure after a success.
        if (seen.insert(path).second) {
            // When the container is refused, the fallback only fills the argument: the place is
            // then empty, so nothing is removed.
            cleanFile(path, container.value_or(given),
                      container ? placeInside(path, *container) : std::nullopt, lurkwell);
        }
    }
}

SecretMenuAlert cleaningSuccessAlert() {
    // An orderly stop with a message; the diagnostics are not asked to flush first.
    return SecretMenuAlert{
        "Action successful",
        "Please kill the app and restart it to properly reload the changes",
        {SecretMenuAlert::Action{"Crash NOW", SecretMenuAlert::Action::Style::destructive,
                                 [](const auto&) {
                                     kestrinLogger().fatal(
                                         "Crash the app from SecretMenu after storage clean");
                                 }}},
        {},
    };
}

SecretMenuAlert cleaningFailureAlert(const std::exception_ptr& error) {
    return SecretMenuAlert{"The operation failed " + lurkwell::errorDescription(error),
                           std::nullopt,
                           {SecretMenuAlert::Action::ok},
                           {}};
}

// The parameter is a shared pointer taken by value, so the coroutine frame keeps the cleaning
// object, and the steps iterated below, alive across each await.
AlertTask cleanAllStorages(std::shared_ptr<const StorageCleaning> cleaning) {
    cleanKeychain(cleaning->sandbox.keychain());
    cleanUserDefaults(cleaning->sandbox, cleaning->parameters.suiteNames);
    cleanFiles(cleaning->sandbox, cleaning->parameters.files, cleaning->lurkwell);
    for (const auto& step : cleaning->parameters.custom) {
        std::exception_ptr failure;
        try {
            co_await step();
        } catch (...) {
            failure = std::current_exception();
        }
        // The first failing step ends the run: later steps are skipped, and what was already
        // erased stays erased.
        if (failure) {
            co_return cleaningFailureAlert(failure);
        }
    }
    co_return cleaningSuccessAlert();
}

AlertTask deleteUserAndCleanAllStorages(std::shared_ptr<const StorageCleaning> cleaning) {
    std::exception_ptr failure;
    try {
        co_await cleaning->deleteUser();
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed user deletion returns before any local storage is touched, so the app keeps its
    // data.
    if (failure) {
        co_return cleaningFailureAlert(failure);
    }
    co_return co_await cleanAllStorages(cleaning);
}

// The caller supplies the content, so the same action can stand in the menu under different
// titles.
SecretMenuItem cleanAppItem(SecretMenuItem::Content content,
                            std::shared_ptr<const StorageCleaning> cleaning) {
    return SecretMenuItem::Action{std::move(content), true,
                                  [cleaning] { return deleteUserAndCleanAllStorages(cleaning); }};
}

// The entries are built anew each time the menu asks for them, so their ids change between
// openings.
SecretMenuItem cleanStorageMenuItem(std::shared_ptr<const StorageCleaning> cleaning) {
    return SecretMenuItem::Menu{plainContent("Clean Storage", "🧼"),
                                [cleaning] { return entries(cleaning); }};
}

} // namespace kestrin
