// A group of the app's own native functions, registered through a web-app client under the
// module's name: "<moduleName>.<function name>".
#pragma once

#include "libs/webapp/Interface/CodableVoid.hpp"
#include "libs/webapp/Interface/Wirelet.hpp"
#include "libs/webapp/Interface/WireletFunction.hpp"

#include <string>

namespace wirelet {

class WireletModule {
public:
    virtual ~WireletModule() = default;

    virtual std::string moduleName() const = 0;
    virtual Wirelet wireletInstance() const = 0;
    // Registers the module's functions.
    virtual void expose() = 0;

    // Build one function from a closure and expose it under the module's name.
    template <class Input, class Output>
    void exposeFunction(const std::string& name,
                        typename WireletFunction<Input, Output>::Closure closure) const {
        wireletInstance().exposeFunction(
            moduleName(), WireletFunction<Input, Output>::make(name, std::move(closure)));
    }
    template <class Output>
    void exposeFunctionVoidInput(
        const std::string& name,
        typename WireletFunction<CodableVoid, Output>::ClosureVoidInput closure) const {
        wireletInstance().exposeFunction(
            moduleName(),
            WireletFunction<CodableVoid, Output>::makeVoidInput(name, std::move(closure)));
    }
    template <class Input>
    void exposeFunctionVoidOutput(
        const std::string& name,
        typename WireletFunction<Input, CodableVoid>::ClosureVoidOutput closure) const {
        wireletInstance().exposeFunction(
            moduleName(),
            WireletFunction<Input, CodableVoid>::makeVoidOutput(name, std::move(closure)));
    }
    void exposeFunctionVoidInputOutput(
        const std::string& name,
        WireletFunction<CodableVoid, CodableVoid>::ClosureVoidInputOutput closure) const {
        wireletInstance().exposeFunction(
            moduleName(), WireletFunction<CodableVoid, CodableVoid>::makeVoidInputOutput(
                              name, std::move(closure)));
    }

    // Removes the functions whose exposed names begin with "<moduleName>.".
    void remove() const { wireletInstance().remove(moduleName()); }
};

} // namespace wirelet
