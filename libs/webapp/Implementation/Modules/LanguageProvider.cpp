/*
 * Answers the web app's question for the user's language with a text built from the current system
 * locale.
 */
#include "libs/webapp/Implementation/Modules/LanguageProvider.hpp"

#include "libs/webapp/Interface/CodableVoid.hpp"
#include "libs/webapp/Interface/WireletFunction.hpp"
#include "system/foundation/Locale.hpp"

namespace wirelet {
namespace {

sys::Task<std::string> getLanguage(CodableVoid) {
    co_return LanguageProvider::currentLocaleDescription();
}

} // namespace

std::string LanguageProvider::currentLocaleDescription() {
    // Read anew on each call, so nothing is cached here; an identifier of en_US gives "en_US
    // (current)".
    return sys::Locale::current().identifier + " (current)";
}

sys::Task<void>
LanguageProvider::expose(std::string moduleName,
                         decltype(WebBridge::exposeNativeFunction) exposeNativeFunction) {
    co_await exposeNativeFunction(
        moduleName + ".getLanguage",
        WireletFunction<CodableVoid, std::string>::make("getLanguage", getLanguage));
}

} // namespace wirelet
