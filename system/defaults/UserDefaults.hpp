// Stands for the platform's user defaults: property-list values by key, in a suite of its own
// or the app's standard one, kept in a file under the app's home folder.
#pragma once

#include "system/defaults/PropertyListValue.hpp"
#include "system/runtime/Executor.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

// A handle: copies share one store. Every operation is safe from any thread.
//
// A store kept in a file ("Library/Preferences/<name>.json" in the app's home folder, mode
// 0600) reads it when the store is first made in the process. As the platform does, a change
// is made in memory at once and written shortly after, on the store's writer queue: the
// changes made meanwhile are written together, in one rewrite of the file, so the cost of a
// change does not grow with the file. `synchronize()` writes at once, and a process that exits
// normally (returning from main or calling exit) writes what every store still holds; a
// process killed before a write loses the changes of that moment. Processes may share the file:
// each write takes the file's cross-process lock ("<name>.json.lock"), reads the file again when
// another process wrote it since, and writes it with this run's changes on top, so no process
// loses another's change.
//
// A file that exists but cannot be read (permission, too many open files, not a regular file)
// is left as it is: the store answers from this run's changes, reports on the standard error,
// and keeps the changes pending until the file can be read and written. An entry that holds no
// value of a known form (a number out of range included) costs that entry only: it is skipped
// when reading and written back unchanged. A file that is not a user-defaults file at all is
// moved aside to "<name>.json.damaged" (".damaged.1", ... when that name is taken) and the store
// starts empty. A write that fails is reported on the standard error and retried on the next
// change or `synchronize()`.
class UserDefaults {
public:
    // The app's own store, named after the bundle identifier (else "standard").
    static UserDefaults standard();
    // The store of the suite of this name, shared by every handle of that name in the process;
    // nothing for a name that is empty or cannot be a file name ("/", ".", "..").
    static std::optional<UserDefaults> suite(std::string_view suiteName);
    // A new empty store that lives in memory only, for tests.
    static UserDefaults inMemory();
    // A store kept in the given file, shared by every handle of that path in the process.
    static UserDefaults atPath(const std::filesystem::path& file);
    // The same, with the store's writes run as jobs of `writer` (which must live as long as the
    // process) when this is the first handle of that path.
    static UserDefaults atPath(const std::filesystem::path& file, Executor& writer);

    std::optional<PropertyListValue> object(const std::string& key) const;
    // The value when it is bytes / text; nothing for any other kind.
    std::optional<Data> data(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;

    // Every readable entry of the store.
    PropertyListValue::Dictionary dictionaryRepresentation() const;

    void set(PropertyListValue value, const std::string& key);
    void removeObject(const std::string& key);
    // Writes the pending changes now; true when the file (if any) holds every one.
    bool synchronize();

    friend bool operator==(const UserDefaults& left, const UserDefaults& right) {
        return left.store_ == right.store_;
    }

    class Store;

private:
    explicit UserDefaults(std::shared_ptr<Store> store)
        : store_(std::move(store)) {}

    std::shared_ptr<Store> store_;
};

} // namespace sys
