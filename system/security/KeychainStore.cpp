/*
 * Keeps generic-password items in a vector that mirrors a JSON file, or in memory alone when there
 * is no file. Operations on items take the mutex, then call refresh, which takes the file's lock
 * and loads the items again if needed; both locks last until the operation returns. Changes are
 * made on a copy and handed to commit, which writes the file before it replaces the items in
 * memory, so a failed write leaves those as they were. Damaged content makes load set the file
 * aside and start empty, while a file that cannot be read gives status::ioError.
 */
#include "system/security/KeychainStore.hpp"

#include "system/foundation/FileManager.hpp"
#include "system/foundation/Hex.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/Unicode.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <unistd.h>

namespace sys::security {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// load accepts this number only and sets a file with another one aside, so raising it alone would
// empty the keychains already written.
constexpr int fileVersion = 1;

// Item data is kept as lower-case hex: readable in the file and free of JSON escaping.
Data dataFromHex(std::string_view text) {
    auto data = dataFromHexString(text);
    // The exception ends in load, whose handler then treats the whole file as damaged.
    if (!data) {
        throw std::invalid_argument("item data is not hexadecimal");
    }
    return *std::move(data);
}

// These spellings are part of the file format: accessibilityNamed refuses an unlisted one, so
// renaming an entry makes files that hold the old name count as damaged.
constexpr std::pair<Accessibility, std::string_view> accessibilityNames[] = {
    {Accessibility::whenUnlocked, "whenUnlocked"},
    {Accessibility::afterFirstUnlock, "afterFirstUnlock"},
    {Accessibility::whenUnlockedThisDeviceOnly, "whenUnlockedThisDeviceOnly"},
    {Accessibility::afterFirstUnlockThisDeviceOnly, "afterFirstUnlockThisDeviceOnly"},
};

std::string_view nameOf(Accessibility accessibility) {
    for (const auto& [value, name] : accessibilityNames) {
        if (value == accessibility) {
            return name;
        }
    }
    // Reached only by a value without an entry in the table; a new enumerator left out of it would
    // be written, and later read back, as "whenUnlocked".
    return "whenUnlocked";
}

Accessibility accessibilityNamed(std::string_view name) {
    for (const auto& [value, known] : accessibilityNames) {
        if (known == name) {
            return value;
        }
    }
    throw std::invalid_argument("unknown accessibility \"" + std::string(name) + "\"");
}

// Gives the number as eight bytes, most significant first, by taking the lowest byte each time and
// filling from the end: 258 becomes six zero bytes, then 1 and 2.
Data referenceBytes(std::uint64_t reference) {
    Data bytes(8);
    for (int i = 7; i >= 0; --i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(reference & 0xff);
        reference >>= 8;
    }
    return bytes;
}

// A persistent reference as the file keeps it: a whole number from 1 that the next one can
// follow. Anything else (a fraction, a negative or too large number) marks a damaged file.
std::uint64_t referenceNumber(const json& number) {
    // The type is tested first because get would convert -1 or 2.5 without complaint. The largest
    // value is refused because add stores the next reference plus one, which would wrap to 0.
    if (!number.is_number_unsigned() || number.get<std::uint64_t>() == 0 ||
        number.get<std::uint64_t>() == std::numeric_limits<std::uint64_t>::max()) {
        throw std::invalid_argument("a reference is not a whole number in range");
    }
    return number.get<std::uint64_t>();
}

} // namespace

KeychainStore& KeychainStore::shared() {
    // The folder is looked up once, on the first call, so later changes to the environment have no
    // effect. The lambda's result is built directly in the static, which matters because a store
    // can be neither copied nor moved.
    static KeychainStore store = [] {
        if (const auto folder = defaultFolder()) {
            return KeychainStore(*folder / "keychain.json");
        }
        return KeychainStore(Unavailable{});
    }();
    return store;
}

std::optional<fs::path> KeychainStore::defaultFolder() {
    // An empty value counts as unset; unlike XDG_STATE_HOME, this variable may hold a relative
    // path.
    if (const char* folder = std::getenv("VELMORA_KEYCHAIN_DIR"); folder && *folder) {
        return folder;
    }
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && fs::path(state).is_absolute()) {
        return fs::path(state) / "velmora-keychain";
    }
    if (const auto home = FileManager::userHome()) {
        return *home / ".local" / "state" / "velmora-keychain";
    }
    // No home folder is known: a folder of this user's own, never the working folder.
    const fs::path folder =
        fs::temp_directory_path() / ("velmora-keychain-" + std::to_string(::getuid()));
    // A refusal becomes an empty result, from which shared() builds a store whose operations all
    // fail.
    try {
        StateFile::makePrivateFolder(folder);
    } catch (const StateFileError& refused) {
        std::cerr << "Keychain folder refused: " << refused.what() << "\n";
        return std::nullopt;
    }
    return folder;
}

KeychainStore::KeychainStore(fs::path file)
    : file_(StateFile(std::move(file))) {
    // refresh expects the mutex to be held. A failure here is not final: stamp_ stays empty, so
    // the next operation tries to read the file again.
    const std::lock_guard lock(mutex_);
    std::optional<StateFile::Lock> fileLock;
    if (refresh(fileLock, false) != status::success) {
        std::cerr << "Keychain file " << file_->path()
                  << " cannot be read now; it is left as it is\n";
    }
}

// The lock goes into the caller's optional so that it outlives this call: a writer keeps it
// through commit, and no process that takes the lock can write between this read and that write.
Status KeychainStore::refresh(std::optional<StateFile::Lock>& fileLock, bool forWriting) const {
    if (unavailable_) {
        return status::ioError;
    }
    // For a store in memory, items_ is the only copy and is always current.
    if (!file_) {
        return status::success;
    }
    try {
        try {
            fileLock.emplace(file_->lock());
        } catch (const StateFileError&) {
            // A reader may go on without the lock (a folder it cannot write to): writers replace
            // the file whole, so it never sees half a file.
            if (forWriting) {
                throw;
            }
        }
        // Taken before the read: if a writer replaces the file while a reader without the lock is
        // loading it, the older stamp makes the next refresh load again.
        const auto current = file_->stamp();
        // Without a stamp there is no telling whether the cached items are stale, so the call
        // fails rather than serve them.
        if (!current) {
            return status::ioError;
        }
        // A write always reads first: a stamp can repeat within the clock's granularity.
        if (!forWriting && stamp_ == current) {
            return status::success;
        }
        load();
        stamp_ = current;
        return status::success;
    } catch (const StateFileError&) {
        // load may have emptied items_ before it threw; with the old stamp kept, a later read
        // could take that empty list for the file's content.
        stamp_.reset();
        return status::ioError;
    }
}

// Under the file's lock. Throws StateFileError when the file exists but cannot be read.
void KeychainStore::load() const {
    // Starting from an empty keychain lets the early returns below, for a file that is missing or
    // too large, simply leave it so.
    items_.clear();
    nextReference_ = 1;
    std::optional<std::string> text;
    try {
        text = file_->read(maximumFileBytes);
    } catch (const FileTooLargeError&) {
        setAside();
        return;
    }
    if (!text) {
        return;
    }
    // Everything is parsed into locals and taken over only at the end, so one bad entry cannot
    // leave half a list. A missing key makes at() throw and a wrong type makes get() throw; both
    // end in the handler below.
    try {
        const json document = JSONDecoder::parse(*text);
        if (document.at("version").get<int>() != fileVersion) {
            throw std::invalid_argument("unknown file version");
        }
        const std::uint64_t nextReference = referenceNumber(document.at("nextReference"));
        std::set<std::uint64_t> references;
        std::vector<Item> items;
        for (const json& entry : document.at("items")) {
            // The "class" entry is not read back: itemClass keeps its default, genericPassword,
            // which is the only ItemClass.
            Item item;
            item.service = entry.at("service").get<std::string>();
            item.account = entry.at("account").get<std::string>();
            item.accessGroup = entry.at("accessGroup").get<std::string>();
            item.accessible = accessibilityNamed(entry.at("accessible").get<std::string>());
            item.valueData = dataFromHex(entry.at("data").get<std::string>());
            item.reference = referenceNumber(entry.at("reference"));
            // Every reference was handed out once, before the next one.
            if (item.reference >= nextReference || !references.insert(item.reference).second) {
                throw std::invalid_argument("an item's reference is repeated or not yet given");
            }
            items.push_back(std::move(item));
        }
        items_ = std::move(items);
        nextReference_ = nextReference;
    } catch (const std::exception&) {
        setAside();
    }
}

void KeychainStore::setAside() const {
    // Whether or not the move succeeds, load has already emptied items_, so the store goes on
    // without items.
    const auto aside = file_->moveAside(".unreadable");
    std::cerr << "Keychain file " << file_->path() << " cannot be read (damaged content); "
              << (aside ? "it was moved to " + aside->string()
                        : std::string("it could not be moved aside"))
              << " and the keychain starts empty\n";
}

// Takes the complete new state, not a difference. Callers hold the mutex and, for a store with a
// file, its lock from refresh, so the items they changed are still the ones in the file.
Status KeychainStore::commit(std::vector<Item> items, std::uint64_t nextReference) {
    if (file_) {
        json entries = json::array();
        for (const Item& item : items) {
            entries.push_back({{"class", "genericPassword"},
                               {"service", item.service},
                               {"account", item.account},
                               {"accessGroup", item.accessGroup},
                               {"accessible", nameOf(item.accessible)},
                               {"data", hexString(item.valueData)},
                               {"reference", item.reference}});
        }
        const json document = {
            {"version", fileVersion}, {"nextReference", nextReference}, {"items", entries}};
        try {
            // By default dump throws on ill-formed UTF-8, an exception the catch below does not
            // handle; the replace handler writes U+FFFD instead.
            file_->write(document.dump(2, ' ', false, json::error_handler_t::replace));
        } catch (const StateFileError&) {
            // Leaving before the assignments below keeps the items of the last read in memory.
            return status::ioError;
        }
        // Remembering the stamp of this store's own write spares the next read from loading the
        // same items again.
        stamp_ = file_->stamp();
    }
    items_ = std::move(items);
    nextReference_ = nextReference;
    return status::success;
}

// A query with nothing set matches every item, so remove with such a query empties the store.
// valueData is not compared, even when the query sets it.
bool KeychainStore::matches(const Item& item, const KeychainAttributes& query) {
    return (!query.itemClass || *query.itemClass == item.itemClass) &&
           (!query.service || *query.service == item.service) &&
           (!query.account || *query.account == item.account) &&
           (!query.accessGroup || *query.accessGroup == item.accessGroup) &&
           (!query.accessible || *query.accessible == item.accessible);
}

// Accessibility is left out: two items that differ only in it count as the same item.
bool KeychainStore::sameIdentity(const Item& left, const Item& right) {
    return left.itemClass == right.itemClass && left.service == right.service &&
           left.account == right.account && left.accessGroup == right.accessGroup;
}

Status KeychainStore::copyMatching(const KeychainAttributes& query,
                                   std::optional<Data>& result) const {
    // There is one result, so it can carry the data or the reference but not both.
    if (query.returnData && query.returnPersistentRef) {
        return status::param;
    }
    const std::lock_guard lock(mutex_);
    std::optional<StateFile::Lock> fileLock;
    if (const Status read = refresh(fileLock, false); read != status::success) {
        return read;
    }
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [&](const Item& item) { return matches(item, query); });
    if (found == items_.end()) {
        return status::itemNotFound;
    }
    // Without a return flag the call only tells whether an item exists; it works while the device
    // is locked and leaves result untouched.
    if (!query.returnData && !query.returnPersistentRef) {
        return status::success;
    }
    if (deviceLocked_) {
        return status::interactionNotAllowed;
    }
    result = query.returnData ? found->valueData : referenceBytes(found->reference);
    return status::success;
}

Status KeychainStore::copyAllMatching(const KeychainAttributes& query,
                                      std::vector<KeychainAttributes>& items) const {
    if (query.returnPersistentRef) {
        return status::param;
    }
    const std::lock_guard lock(mutex_);
    std::optional<StateFile::Lock> fileLock;
    if (const Status read = refresh(fileLock, false); read != status::success) {
        return read;
    }
    // Collected apart from the caller's vector, which therefore stays untouched when the call
    // fails.
    std::vector<KeychainAttributes> found;
    for (const Item& item : items_) {
        if (!matches(item, query)) {
            continue;
        }
        found.push_back(
            {.itemClass = item.itemClass,
             .service = item.service,
             .account = item.account,
             .accessGroup = item.accessGroup,
             .accessible = item.accessible,
             .valueData = query.returnData ? std::optional(item.valueData) : std::nullopt});
    }
    if (found.empty()) {
        return status::itemNotFound;
    }
    // Checked after the search, so a query without a match reports itemNotFound even while locked.
    // Attributes without data can still be listed then.
    if (query.returnData && deviceLocked_) {
        return status::interactionNotAllowed;
    }
    items = std::move(found);
    return status::success;
}

Status KeychainStore::add(const KeychainAttributes& attributes) {
    if (!attributes.itemClass) {
        return status::param;
    }
    Item item;
    item.itemClass = *attributes.itemClass;
    // Texts are repaired before identities are compared, so the comparison sees what the file will
    // hold: "a" followed by the byte 0xFF and "a" followed by 0xFE both become "a" with U+FFFD,
    // and the second add is a duplicate.
    item.service = unicode::replacingInvalidUtf8(attributes.service.value_or(""));
    item.account = unicode::replacingInvalidUtf8(attributes.account.value_or(""));
    item.accessGroup =
        unicode::replacingInvalidUtf8(attributes.accessGroup.value_or(defaultAccessGroup));
    item.accessible = attributes.accessible.value_or(Accessibility::whenUnlocked);
    item.valueData = attributes.valueData.value_or(Data{});

    const std::lock_guard lock(mutex_);
    std::optional<StateFile::Lock> fileLock;
    if (const Status read = refresh(fileLock, true); read != status::success) {
        return read;
    }
    if (std::any_of(items_.begin(), items_.end(),
                    [&](const Item& other) { return sameIdentity(item, other); })) {
        return status::duplicateItem;
    }
    // Read after refresh, so it takes account of items other processes added. If nextReference_ is
    // 5, the item gets 5 and the file records 6; if commit fails, 5 remains the next number.
    item.reference = nextReference_;
    std::vector<Item> items = items_;
    items.push_back(std::move(item));
    return commit(std::move(items), nextReference_ + 1);
}

Status KeychainStore::update(const KeychainAttributes& query, const KeychainAttributes& changes) {
    // An update cannot change an item's class: the loop below does not apply changes.itemClass,
    // and one that contradicts the query is refused here.
    if (changes.itemClass && query.itemClass && *changes.itemClass != *query.itemClass) {
        return status::param;
    }
    const std::lock_guard lock(mutex_);
    std::optional<StateFile::Lock> fileLock;
    if (const Status read = refresh(fileLock, true); read != status::success) {
        return read;
    }
    std::vector<Item> items = items_;
    std::vector<bool> changed(items.size(), false);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!matches(items[i], query)) {
            continue;
        }
        // An unset change keeps the old value. The reference is left alone, so a persistent
        // reference handed out earlier still fits the item after an update.
        Item& item = items[i];
        item.service = unicode::replacingInvalidUtf8(changes.service.value_or(item.service));
        item.account = unicode::replacingInvalidUtf8(changes.account.value_or(item.account));
        item.accessGroup =
            unicode::replacingInvalidUtf8(changes.accessGroup.value_or(item.accessGroup));
        item.accessible = changes.accessible.value_or(item.accessible);
        item.valueData = changes.valueData.value_or(item.valueData);
        changed[i] = true;
    }
    if (std::find(changed.begin(), changed.end(), true) == changed.end()) {
        return status::itemNotFound;
    }
    // Only pairs with a changed item are compared. If accounts "a" and "b" share a service and a
    // query for that service sets the account to "c", both become "c" and the update fails; as
    // only the copy was changed, neither item is altered.
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            if ((changed[i] || changed[j]) && sameIdentity(items[i], items[j])) {
                return status::duplicateItem;
            }
        }
    }
    return commit(std::move(items), nextReference_);
}

Status KeychainStore::remove(const KeychainAttributes& query) {
    const std::lock_guard lock(mutex_);
    std::optional<StateFile::Lock> fileLock;
    if (const Status read = refresh(fileLock, true); read != status::success) {
        return read;
    }
    std::vector<Item> kept;
    std::copy_if(items_.begin(), items_.end(), std::back_inserter(kept),
                 [&](const Item& item) { return !matches(item, query); });
    // Equal sizes mean that nothing matched, so the file is not rewritten.
    if (kept.size() == items_.size()) {
        return status::itemNotFound;
    }
    // The next reference is not lowered: after item 4 is removed while the next is 5, a new item
    // gets 5, and an old reference to 4 cannot come to mean another item.
    return commit(std::move(kept), nextReference_);
}

void KeychainStore::setDeviceLocked(bool locked) {
    // The copy operations read the flag under the same mutex. It lives in this object only and is
    // not written to the file.
    const std::lock_guard lock(mutex_);
    deviceLocked_ = locked;
}

} // namespace sys::security
