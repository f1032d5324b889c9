/*
 * Keeps the web app's JSON values as text in a user-defaults store. expose registers three
 * functions with the bridge, and a call passes through a small coroutine to the method that reads,
 * writes or removes the entry. set encodes a value and get parses it back, so the two must agree
 * on the text form.
 */
#include "libs/webapp/Implementation/Modules/NativeStorageModule.hpp"

#include "libs/webapp/Interface/CodableVoid.hpp"
#include "libs/webapp/Interface/WireletFunction.hpp"

namespace wirelet {
namespace {

// A kept value is its JSON text; anything else under a key is not a kept value.
sys::Task<tamblin::JSONValue> get(NativeStorageModule module, std::string key) {
    co_return module.get(key);
}
sys::Task<CodableVoid> set(NativeStorageModule module, NativeStorageModule::SetValueInput input) {
    module.set(input);
    co_return CodableVoid{};
}
sys::Task<CodableVoid> remove(NativeStorageModule module, std::string key) {
    module.remove(key);
    co_return CodableVoid{};
}

} // namespace

NativeStorageModule::SetValueInput::SetValueInput(const sys::Decoder& decoder)
    : value(decoder.decode<tamblin::JSONValue>("value"))
    , key(decoder.decode<std::string>("key")) {}

sys::UserDefaults NativeStorageModule::defaultStore() {
    return *sys::UserDefaults::suite(suiteName);
}

sys::Task<void> NativeStorageModule::expose() const {
    const std::string prefix = moduleName + ".";
    // The functions keep the module without its bridge: the bridge keeps the functions.
    NativeStorageModule module = *this;
    module.webBridge = {};
    // The lambdas write wirelet::get, wirelet::set and wirelet::remove in full, since inside this
    // method the bare names would find the class's own members.
    co_await webBridge.exposeNativeFunction(
        prefix + "get",
        WireletFunction<std::string, tamblin::JSONValue>::make(
            "get", [module](std::string key) { return wirelet::get(module, key); }));
    co_await webBridge.exposeNativeFunction(
        prefix + "set",
        WireletFunction<SetValueInput, CodableVoid>::make("set", [module](SetValueInput input) {
            return wirelet::set(module, std::move(input));
        }));
    co_await webBridge.exposeNativeFunction(
        prefix + "remove",
        WireletFunction<std::string, CodableVoid>::make(
            "remove", [module](std::string key) { return wirelet::remove(module, key); }));
}

tamblin::JSONValue NativeStorageModule::get(const std::string& key) const {
    const auto text = store.string(key);
    if (!text) {
        throw Error();
    }
    try {
        return tamblin::JSONValue::readJSONText(*text);
    } catch (const sys::DecodingError&) {
        // Text that does not parse ends in the same Error as a missing key, so the web app cannot
        // tell the two apart; other exceptions pass through.
        throw Error();
    }
}

void NativeStorageModule::set(const SetValueInput& input) const {
    auto writable = store;
    // A string value abc is kept with its JSON quotes, as "abc", which is what lets get parse it
    // back as a string.
    writable.set(sys::PropertyListValue(sys::JSONEncoder().encodeToString(input.value)), input.key);
}

void NativeStorageModule::remove(const std::string& key) const {
    auto writable = store;
    writable.removeObject(key);
}

} // namespace wirelet
