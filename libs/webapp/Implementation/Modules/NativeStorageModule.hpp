// The built-in module "NativeStorage": the web app keeps JSON values across runs under keys of
// its own choosing. The values live in a user-defaults suite of their own, so the web app can
// neither read nor change the app's or the libraries' keys (staff switches, stored builds).
#pragma once

#include "libs/foundation/JSONValue.hpp"
#include "libs/webapp/Implementation/Bridge/WebBridge.hpp"
#include "libs/webapp/Interface/WireletFunctionError.hpp"
#include "system/defaults/UserDefaults.hpp"

#include <string>

namespace wirelet {

struct NativeStorageModule {
    struct SetValueInput {
        tamblin::JSONValue value;
        std::string key;

        explicit SetValueInput(const sys::Decoder& decoder);
    };
    // "get" found nothing under the key, or nothing that "set" kept.
    struct Error : WireletFunctionError {
        Error()
            : WireletFunctionError("NativeStorage error: Retrieved value is not a JSONValue") {}
    };

    // The suite the web app's values live in.
    static constexpr const char* suiteName = "wirelet.native_storage";
    static sys::UserDefaults defaultStore();

    std::string moduleName;
    WebBridge webBridge;
    sys::UserDefaults store = defaultStore();

    // Registers "get", "set" and "remove", in order.
    sys::Task<void> expose() const;

    // Throws Error.
    tamblin::JSONValue get(const std::string& key) const;
    void set(const SetValueInput& input) const;
    void remove(const std::string& key) const;
};

} // namespace wirelet
