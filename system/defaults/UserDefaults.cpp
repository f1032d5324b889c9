#include "system/defaults/UserDefaults.hpp"

#include "system/bundle/Bundle.hpp"
#include "system/defaults/PropertyListFile.hpp"
#include "system/foundation/FileManager.hpp"

#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>

namespace sys {

class UserDefaults::Store {
public:
    explicit Store(std::optional<std::filesystem::path> file)
        : file_(std::move(file)) {
        if (file_) {
            load();
        }
    }

    std::optional<PropertyListValue> object(const std::string& key) const {
        std::lock_guard lock(mutex_);
        const auto found = values_.find(key);
        if (found == values_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    void set(PropertyListValue value, const std::string& key) {
        std::lock_guard lock(mutex_);
        values_.insert_or_assign(key, std::move(value));
        save();
    }

    void remove(const std::string& key) {
        std::lock_guard lock(mutex_);
        if (values_.erase(key) > 0) {
            save();
        }
    }

    bool synchronize() {
        std::lock_guard lock(mutex_);
        if (!saved_) {
            save();
        }
        return saved_;
    }

private:
    void load() {
        std::error_code error;
        if (!std::filesystem::exists(*file_, error)) {
            return;
        }
        std::ifstream in(*file_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        try {
            if (!in) {
                throw PropertyListFileError("the file cannot be read");
            }
            values_ = PropertyListFile::read(text.str());
        } catch (const PropertyListFileError& failure) {
            moveAside(failure.what());
        }
    }

    // Keeps the damaged bytes for inspection instead of overwriting them with the next save.
    void moveAside(const std::string& reason) const {
        std::filesystem::path aside = *file_;
        aside += ".damaged";
        std::error_code error;
        std::filesystem::rename(*file_, aside, error);
        std::cerr << "User defaults " << file_->string() << ": " << reason << "; moved to "
                  << aside.string() << " and starting empty\n";
    }

    // Writes a sibling file and renames it over the old one, so a reader never sees half a file.
    void save() {
        if (!file_) {
            return;
        }
        std::filesystem::path partial = *file_;
        partial += ".partial";
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            out << PropertyListFile::write(values_);
            saved_ = static_cast<bool>(out.flush());
        }
        std::error_code error;
        if (saved_) {
            std::filesystem::rename(partial, *file_, error);
            saved_ = !error;
        }
        if (!saved_) {
            std::cerr << "User defaults " << file_->string() << " could not be saved\n";
        }
    }

    const std::optional<std::filesystem::path> file_;
    mutable std::mutex mutex_;
    PropertyListValue::Dictionary values_;
    bool saved_ = true;
};

namespace {

std::filesystem::path preferencesFolder() {
    const auto library = FileManager::defaultManager().urls(SearchPathDirectory::libraryDirectory);
    std::filesystem::path folder = library.front() / "Preferences";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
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

void UserDefaults::removeObject(const std::string& key) {
    store_->remove(key);
}

bool UserDefaults::synchronize() {
    return store_->synchronize();
}

} // namespace sys
