// The built-in module "LanguageProvider": tells the web app the user's locale.
#pragma once

#include "libs/webapp/Implementation/Bridge/WebBridge.hpp"

#include <string>

namespace wirelet {

struct LanguageProvider {
    // "<identifier> (current)": the description of the user's current locale.
    static std::string currentLocaleDescription();
    // Registers "getLanguage" under "<moduleName>.getLanguage".
    static sys::Task<void> expose(std::string moduleName,
                                  decltype(WebBridge::exposeNativeFunction) exposeNativeFunction);
};

} // namespace wirelet
