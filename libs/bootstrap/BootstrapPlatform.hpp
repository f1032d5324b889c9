// The platform objects the bootstrap hands to the libraries: the main bundle, the standard user
// defaults, the keychain and the shared application. Tests give their own.
#pragma once

#include "system/bundle/Bundle.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/security/KeychainStore.hpp"
#include "system/ui/Application.hpp"

namespace wrapton {

struct BootstrapPlatform {
    sys::Bundle bundle = sys::Bundle::main();
    sys::UserDefaults userDefaults = sys::UserDefaults::standard();
    // Both must outlive the bootstrap.
    sys::security::KeychainStore* keychain = &sys::security::KeychainStore::shared();
    sys::ui::Application* application = &sys::ui::Application::shared();
};

} // namespace wrapton
