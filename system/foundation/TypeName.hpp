// Stands for the platform's type names: the unqualified name of a type, for messages.
#pragma once

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

namespace sys {

// The type's name without its namespaces ("Settings" for kestrin::Settings). Template arguments
// are kept as the compiler spells them. Takes a type known at run time too, such as the dynamic
// type of a caught exception.
inline std::string unqualifiedTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 ? demangled.get() : type.name();
    const std::size_t templateStart = name.find('<');
    const std::size_t lastScope = name.rfind("::", templateStart);
    return lastScope == std::string::npos ? name : name.substr(lastScope + 2);
}

template <class T>
std::string unqualifiedTypeName() {
    return unqualifiedTypeName(typeid(T));
}

} // namespace sys
