// Stands for the platform's user defaults: property-list values by key, in a suite of its own
// or the app's standard one, kept in a file under the app's home folder.
#pragma once

#include "system/defaults/PropertyListValue.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

// A handle: copies share one store. Every operation is safe from any thread.
//
// A store kept in a file ("Library/Preferences/<name>.json" in the app's home folder) reads it
// when the store is first made in the process and writes it again, replacing it whole, after
// every change, so nothing waits in memory when the process ends. A file that cannot be read as
// a user-defaults file is moved aside to "<name>.json.damaged" (reported on the standard error)
// and the store starts empty. A save that fails is reported there too, and retried on the next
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

    std::optional<PropertyListValue> object(const std::string& key) const;
    // The value when it is bytes / text; nothing for any other kind.
    std::optional<Data> data(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;

    void set(PropertyListValue value, const std::string& key);
    void removeObject(const std::string& key);
    // Saves the store when a previous save failed; true when the file (if any) holds every value.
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
