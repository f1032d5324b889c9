/*
 * Formats a view's runtime type, without its namespace, and its address for error messages.
 */
#include "libs/ui/FrittleElements/CollectionViewExtensions.hpp"

#include <cstdlib>
#include <cxxabi.h>
#include <sstream>

namespace frittleelements {

std::string viewDescription(const sys::ui::View& view) {
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free; a nonzero
    // status falls back to the raw name.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(view).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 ? demangled.get() : typeid(view).name();
    if (auto scope = name.rfind("::"); scope != std::string::npos) {
        name = name.substr(scope + 2);
    }
    std::ostringstream text;
    text << "<" << name << ": " << static_cast<const void*>(&view) << ">";
    return text.str();
}

} // namespace frittleelements
