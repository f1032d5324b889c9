#include "system/defaults/UserDefaults.hpp"

#include "system/bundle/Bundle.hpp"
#include "system/defaults/PropertyListFile.hpp"
#include "system/foundation/FileManager.hpp"
#include "system/foundation/StateFile.hpp"

#include <iostream>
#include <map>
#include <mutex>

namespace sys {

class UserDefaults::Store {
public:
    explicit Store(std::optional<std::filesystem::path> file) {
        if (!file) {
            loaded_ = true;
            return;
        }
        file_.emplace(std::move(*file));
        std::lock_guard lock(mutex_);
        try {
            const auto fileLock = file_->lock();
            reload();
        } catch (const StateFileError& failure) {
            report(std::string("cannot be read now (") + failure.what() + "); it is left as it is");
        }
    }

    std::optional<PropertyListValue> object(const std::string& key) {
        std::lock_guard lock(mutex_);
        loadOnce();
        const auto found = values_.find(key);
        if (found == values_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    PropertyListValue::Dictionary dictionaryRepresentation() {
        std::lock_guard lock(mutex_);
        loadOnce();
        return values_;
    }

    void set(PropertyListValue value, const std::string& key) {
        std::lock_guard lock(mutex_);
        values_.insert_or_assign(key, value);
        pending_.insert_or_assign(key, std::move(value));
        save();
    }

    void remove(const std::string& key) {
        std::lock_guard lock(mutex_);
        if (loaded_ && !values_.contains(key) && !unreadable_.contains(key)) {
            return;
        }
        values_.erase(key);
        pending_.insert_or_assign(key, std::nullopt);
        save();
    }

    bool synchronize() {
        std::lock_guard lock(mutex_);
        if (!pending_.empty()) {
            save();
        }
        return pending_.empty();
    }

private:
    void loadOnce() {
        if (!loaded_) {
            try {
                reload();
            } catch (const StateFileError&) {
                // Answered from the changes of this run alone until the file can be read.
            }
        }
    }

    // Reads the file (under its lock) and applies this run's unsaved changes on top. Throws
    // StateFileError when the file exists but cannot be read; nothing is changed then.
    void reload() {
        const std::optional<std::string> text = file_->read();
        PropertyListFile::Members members;
        if (text) {
            try {
                members = PropertyListFile::readMembers(*text);
            } catch (const PropertyListFileError& failure) {
                // Keeps the damaged bytes for inspection instead of overwriting them.
                const auto aside = file_->moveAside(".damaged");
                report(std::string(failure.what()) + "; " +
                       (aside ? "moved to " + aside->string() : "it could not be moved aside") +
                       " and starting empty");
            }
        }
        if (!members.unreadable.empty() && members.unreadable != unreadable_) {
            report(std::to_string(members.unreadable.size()) +
                   " entries hold no value of a known form; they are kept as they are");
        }
        values_ = std::move(members.values);
        unreadable_ = std::move(members.unreadable);
        for (const auto& [key, change] : pending_) {
            unreadable_.erase(key);
            if (change) {
                values_.insert_or_assign(key, *change);
            } else {
                values_.erase(key);
            }
        }
        loaded_ = true;
    }

    // Under the file's lock: reads the file again, so that another process's changes are kept,
    // and writes it with this run's changes. A save that fails leaves the file as it is and the
    // changes pending, for the next change or `synchronize()`.
    void save() {
        if (!file_) {
            pending_.clear();
            return;
        }
        try {
            const auto fileLock = file_->lock();
            reload();
            file_->write(PropertyListFile::write(values_, unreadable_));
            pending_.clear();
        } catch (const StateFileError& failure) {
            report(std::string("could not be saved (") + failure.what() + ")");
        }
    }

    void report(const std::string& what) const {
        std::cerr << "User defaults " << file_->path().string() << ": " << what << "\n";
    }

    std::optional<StateFile> file_;
    std::mutex mutex_;
    PropertyListValue::Dictionary values_;
    // Entries of the file that hold no readable value, kept to be written back as they are.
    std::map<std::string, std::string> unreadable_;
    // This run's changes not yet in the file: a value set, or nothing for a removal.
    std::map<std::string, std::optional<PropertyListValue>> pending_;
    bool loaded_ = false;
};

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

std::string standardName() {
    try {
        if (auto identifier = Bundle::main().bundleIdentifier()) {
            return *identifier;
        }
    } catch (const BundleError&) {
    }
    return "standard";
}

bool isFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

UserDefaults UserDefaults::standard() {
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
    return UserDefaults(std::make_shared<Store>(std::nullopt));
}

UserDefaults UserDefaults::atPath(const std::filesystem::path& file) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::shared_ptr<Store>> stores;
    const std::filesystem::path key = std::filesystem::absolute(file).lexically_normal();
    std::lock_guard lock(mutex);
    auto& store = stores[key];
    if (!store) {
        store = std::make_shared<Store>(key);
    }
    return UserDefaults(store);
}

std::optional<PropertyListValue> UserDefaults::object(const std::string& key) const {
    return store_->object(key);
}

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

bool UserDefaults::synchronize() {
    return store_->synchronize();
}

} // namespace sys
