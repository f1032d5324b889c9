// The staff's cleaning of what the app keeps on the device: the keychain, the user defaults and
// the files of Documents and Library (each removal reported as a failable operation), and the
// "Clean app" and "Clean Storage" items that run it.
#pragma once

#include "libs/backend/Implementation/SecretMenu/CleanupParameters.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/security/KeychainStore.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrin {

// The stores the cleaning reaches: the app's own, or a test's sandbox.
struct StorageSandbox {
    std::function<sys::security::KeychainStore&()> keychain;
    std::function<sys::UserDefaults()> standardDefaults;
    // The suite of the name; none when the system gives none.
    std::function<std::optional<sys::UserDefaults>(const std::string&)> suite;
    // The app's own container (its home folder), which holds Documents and Library: the only
    // place whose files the cleaning deletes.
    std::function<std::filesystem::path()> container;

    // The shared keychain, the standard user defaults and suites, and the app's home folder.
    static StorageSandbox app();
};

// Deletes every keychain item of every class the store keeps (the stand-in keeps generic
// passwords only; other classes have nothing to delete). Failures are ignored.
void cleanKeychain(sys::security::KeychainStore& keychain);
// Removes every key of the standard user defaults, then of each named suite that exists.
void cleanUserDefaults(const StorageSandbox& sandbox, const std::set<std::string>& suiteNames);
// Removes the direct contents of Documents and Library, then `files`, each once, reporting
// each removal as the failable operation "clean_file" with its "path" label. A failure is
// reported and skipped. Only paths that resolve (links followed) to a place inside the
// container are removed; any other is refused and reported as failed. The removal walks from
// the container through handles that follow no link, so a folder swapped for a link while the
// cleaning runs leads nowhere outside. A container that is not the app's own (a relative path,
// the file system's root, the user's home folder or a folder above it) is refused whole:
// nothing in it is removed.
void cleanFiles(const StorageSandbox& sandbox, const std::set<std::filesystem::path>& files,
                const lurkwell::Lurkwell& lurkwell);
// The "path" label: the path itself below three components, else the last two joined by "/".
std::string cleanedPathLabel(const std::filesystem::path& path);

// What the cleaning items hold for the rest of the run.
struct StorageCleaning {
    CleanupParameters parameters;
    // The backend client's diagnostics client, pulled back under "secret_menu".
    lurkwell::Lurkwell lurkwell;
    StorageSandbox sandbox;
    // DELETE "/v2/secret/users"; fails with the backend client's error.
    std::function<sys::Task<void>()> deleteUser;
    std::function<void()> clearCachedSetupResponse;
};

// "Action successful", whose only button stops the app at once with a fault message.
secretmenu::SecretMenuAlert cleaningSuccessAlert();
// "The operation failed " and the error's description, with "OK".
secretmenu::SecretMenuAlert cleaningFailureAlert(const std::exception_ptr& error);

// Keychain, user defaults, files, then the custom steps; the first custom step that fails ends
// the run with its failure alert.
sys::Task<std::optional<secretmenu::SecretMenuAlert>>
cleanAllStorages(std::shared_ptr<const StorageCleaning> cleaning);
// Deletes the user on the backend first; when that fails nothing is cleaned.
sys::Task<std::optional<secretmenu::SecretMenuAlert>>
deleteUserAndCleanAllStorages(std::shared_ptr<const StorageCleaning> cleaning);

// The enabled action around `content` that deletes the user and cleans everything.
secretmenu::SecretMenuItem cleanAppItem(secretmenu::SecretMenuItem::Content content,
                                        std::shared_ptr<const StorageCleaning> cleaning);
// "🧼 Clean Storage": its five entries are built afresh at each load.
secretmenu::SecretMenuItem cleanStorageMenuItem(std::shared_ptr<const StorageCleaning> cleaning);

} // namespace kestrin
