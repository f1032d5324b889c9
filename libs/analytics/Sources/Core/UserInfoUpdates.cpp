/*
 * Does two separate jobs: it sorts the keys of a change into updated and lost ones, and it gathers
 * the entries that describe the app, locale and device at start. The comparison walks the change
 * alone, so a difference under a key the change does not name goes unreported. Nothing here reads
 * or writes the store; callers pass in the values from before and after.
 */
#include "libs/analytics/Sources/Core/UserInfoUpdates.hpp"

#include "libs/foundation/MainThread.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/HardwareModel.hpp"

namespace vesko {
namespace {

using tamblin::JSONValue;

// Null both for an absent key and for a value that is not an object, so the caller needs one test
// for both. The pointer refers into `values` and lasts no longer than that entry.
const JSONValue::Object* objectOf(const JSONValue::Object& values, const std::string& name) {
    const auto found = values.find(name);
    return found == values.end() ? nullptr
                                 : std::get_if<JSONValue::Object>(&found->second.payload());
}

// `prefix` is empty at the top and ends in a dot below it: when "type" inside "device" differs
// before and after, the key reported is "device.type", not "device".
void compare(const JSONValue::Object& oldValues, const JSONValue::Object& newValues,
             const JSONValue::Object& update, const std::string& prefix, UserInfoChanges& changes) {
    for (const auto& [name, value] : update) {
        const std::string key = prefix + name;
        const auto oldValue = oldValues.find(name);
        const auto newValue = newValues.find(name);
        const bool inOld = oldValue != oldValues.end();
        const bool inNew = newValue != newValues.end();
        if (const auto* nested = std::get_if<JSONValue::Object>(&value.payload())) {
            const auto* oldObject = objectOf(oldValues, name);
            const auto* newObject = objectOf(newValues, name);
            if (oldObject && newObject) {
                compare(*oldObject, *newObject, *nested, key + ".", changes);
                continue;
            }
        }
        // A key on neither side is lost, and a key on one side only is updated. The order matters:
        // both iterators are dereferenced only once both are known to be valid. Equal plain values
        // land in neither list, while an object in the change that could not be descended into
        // counts as updated as a whole.
        if (!inOld && !inNew) {
            changes.lostKeys.push_back(key);
        } else if (inOld != inNew || std::holds_alternative<JSONValue::Object>(value.payload()) ||
                   !(oldValue->second == newValue->second)) {
            changes.updatedKeys.push_back(key);
        }
    }
}

std::optional<std::string> libraryVersion() {
    return sys::Bundle::main().infoString("CFBundleShortVersionString");
}

JSONValue device(const sys::ui::Device& current) {
    const auto languages = sys::Locale::preferredLanguages();
    JSONValue::Array all;
    for (const auto& language : languages) {
        all.push_back(JSONValue::string(language));
    }
    return JSONValue::object(JSONValue::Object{
        {"ios_version", JSONValue::string(current.systemVersion())},
        {"type", JSONValue::string(current.model())},
        {"platform", JSONValue::string(sys::hardwareModelIdentifier())},
        {"language", JSONValue::string(languages.empty() ? std::string() : languages.front())},
        {"all_languages", JSONValue::array(std::move(all))},
    });
}

} // namespace

UserInfoChanges compareUserInfo(const JSONValue::Object& oldUserInfo,
                                const JSONValue::Object& newUserInfo,
                                const JSONValue::Object& update) {
    UserInfoChanges changes;
    compare(oldUserInfo, newUserInfo, update, "", changes);
    return changes;
}

JSONValue::Object startupUserInfo(const VeskoDependencies& dependencies, sys::Date now) {
    JSONValue::Object update{
        {"is_frozen_app", JSONValue::null()},
        {"locale", JSONValue::string(dependencies.locale.identifier)},
        {"app_version", JSONValue::string(dependencies.currentAppVersion)},
        {"bundle_version", JSONValue::string(dependencies.bundleVersion)},
        {"timezone",
         JSONValue::object(JSONValue::Object{
             {"seconds", JSONValue::int_(dependencies.timeZone.secondsFromGMT(now))},
             {"name", JSONValue::string(dependencies.timeZone.identifier)},
             {"daylight_saving", JSONValue::bool_(dependencies.timeZone.isDaylightSavingTime(now))},
         })},
    };
    if (const auto region = dependencies.locale.regionCode()) {
        update.emplace("country", JSONValue::string(*region));
    }
    // Takes the first non-empty part between underscores: "en_US" gives "en", "_en" also gives
    // "en", and "zh-Hans_CN" gives "zh-Hans". An empty identifier, or one made of underscores
    // alone, adds no key.
    std::string rest = dependencies.locale.identifier;
    while (!rest.empty()) {
        const auto separator = rest.find('_');
        const std::string part = rest.substr(0, separator);
        if (!part.empty()) {
            update.emplace("app_language", JSONValue::string(part));
            break;
        }
        rest = separator == std::string::npos ? std::string() : rest.substr(separator + 1);
    }
    sys::ui::Device* current = dependencies.device;
    // The pointer is copied into the block, and when it is null the current device is looked up
    // inside it, so that lookup too happens on the main thread.
    update.emplace("device", tamblin::performOnMainThread([current] {
                       return device(current ? *current : sys::ui::Device::current());
                   }));
    if (const auto version = libraryVersion()) {
        update.emplace("vesko_lib_version", JSONValue::string(*version));
    }
    return update;
}

} // namespace vesko
