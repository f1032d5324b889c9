#include "system/defaults/DefaultsStore.hpp"

#include "system/defaults/PropertyListFile.hpp"

#include <iostream>
#include <vector>

namespace sys {

UserDefaults::Store::Store(std::filesystem::path file, Executor& writer)
    : file_(StateFile(std::move(file)))
    , writer_(&writer) {
    try {
        const auto fileLock = file_->lock();
        std::lock_guard lock(mutex_);
        reload();
    } catch (const StateFileError& failure) {
        report(std::string("cannot be read now (") + failure.what() + "); it is left as it is");
    }
}

std::optional<PropertyListValue> UserDefaults::Store::object(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadOnce();
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

PropertyListValue::Dictionary UserDefaults::Store::dictionaryRepresentation() {
    std::lock_guard lock(mutex_);
    loadOnce();
    return values_;
}

void UserDefaults::Store::set(PropertyListValue value, const std::string& key) {
    std::lock_guard lock(mutex_);
    changed(key, std::move(value));
}

void UserDefaults::Store::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (loaded_ && !values_.contains(key) && !unreadable_.contains(key)) {
        return;
    }
    changed(key, std::nullopt);
}

// Under the file's lock, so that flushes of every thread and process take turns: reads the
// file again when another process wrote it since (keeping its changes), then writes this
// store's entries once. A flush that fails leaves the file as it is and the changes pending,
// for the next change or `flush`.
bool UserDefaults::Store::flush() {
    if (!file_) {
        return true;
    }
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) {
            return true; // nothing to write: the file is not even locked
        }
    }
    try {
        const auto fileLock = file_->lock();
        std::vector<std::pair<std::string, Encoded>> entries;
        std::uint64_t written = 0;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) {
                return true;
            }
            if (!loaded_ || file_->stamp() != stamp_) {
                reload();
            }
            // The entries' texts are shared, not copied: the file is joined outside the lock.
            entries.assign(encoded_.begin(), encoded_.end());
            written = changes_;
        }
        file_->write(PropertyListFile::object(entries));
        std::lock_guard lock(mutex_);
        stamp_ = file_->stamp();
        std::erase_if(pending_, [&](const auto& entry) { return entry.second.change <= written; });
        return pending_.empty();
    } catch (const StateFileError& failure) {
        report(std::string("could not be saved (") + failure.what() + ")");
        return false;
    }
}

void UserDefaults::Store::loadOnce() {
    if (!loaded_ && file_) {
        try {
            reload();
        } catch (const StateFileError&) {
            // Answered from the changes of this run alone until the file can be read.
        }
    }
}

// Reads the file and applies this run's unsaved changes on top. Throws StateFileError when the
// file exists but cannot be read; nothing is changed then.
void UserDefaults::Store::reload() {
    const auto stamp = file_->stamp();
    std::optional<std::string> text;
    try {
        text = file_->read(maximumFileBytes);
    } catch (const FileTooLargeError& failure) {
        setAside(failure.what());
    }
    PropertyListFile::Members members;
    if (text) {
        try {
            members = PropertyListFile::readMembers(*text);
        } catch (const PropertyListFileError& failure) {
            setAside(failure.what());
        }
    }
    std::set<std::string> unreadable;
    encoded_.clear();
    for (const auto& [key, valueText] : members.unreadable) {
        unreadable.insert(key);
        encoded_.emplace(key, std::make_shared<const std::string>(
                                  PropertyListFile::memberOfText(key, valueText)));
    }
    if (!unreadable.empty() && unreadable != unreadable_) {
        report(std::to_string(unreadable.size()) +
               " entries hold no value of a known form; they are kept as they are");
    }
    for (const auto& [key, value] : members.values) {
        encoded_.emplace(key,
                         std::make_shared<const std::string>(PropertyListFile::member(key, value)));
    }
    values_ = std::move(members.values);
    unreadable_ = std::move(unreadable);
    for (const auto& [key, change] : pending_) {
        apply(key, change.value);
    }
    stamp_ = stamp;
    loaded_ = true;
}

// Keeps the damaged bytes for inspection instead of overwriting them.
void UserDefaults::Store::setAside(const std::string& damage) {
    const auto aside = file_->moveAside(".damaged");
    report(damage + "; " + (aside ? "moved to " + aside->string() : "it could not be moved aside") +
           " and starting empty");
}

void UserDefaults::Store::apply(const std::string& key,
                                const std::optional<PropertyListValue>& value) {
    unreadable_.erase(key);
    if (value) {
        values_.insert_or_assign(key, *value);
        if (file_) {
            encoded_.insert_or_assign(
                key, std::make_shared<const std::string>(PropertyListFile::member(key, *value)));
        }
    } else {
        values_.erase(key);
        encoded_.erase(key);
    }
}

void UserDefaults::Store::changed(const std::string& key, std::optional<PropertyListValue> value) {
    apply(key, value);
    if (!file_) {
        return;
    }
    pending_.insert_or_assign(key, Pending{std::move(value), ++changes_});
    if (flushPosted_) {
        return; // the posted flush writes this change too
    }
    flushPosted_ = true;
    writer_->post([weak = weak_from_this()] {
        if (const auto store = weak.lock()) {
            {
                std::lock_guard lock(store->mutex_);
                store->flushPosted_ = false;
            }
            store->flush();
        }
    });
}

void UserDefaults::Store::report(const std::string& what) const {
    std::cerr << "User defaults " << file_->path().string() << ": " << what << "\n";
}

} // namespace sys
