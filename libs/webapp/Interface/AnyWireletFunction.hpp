// A native function offered to the web app, seen without its types: its name, the types of its
// input and output (typeid(void) for a side it does not have), the reading of its input from
// JSON text, and the four calls, one per shape. The caller keeps the function alive while a
// call runs.
#pragma once

#include "libs/foundation/AnyEncodable.hpp"
#include "system/runtime/Task.hpp"

#include <any>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

namespace wirelet {

// The input handed to a call is not of the function's input type.
class TypeError : public std::runtime_error {
public:
    TypeError()
        : std::runtime_error("Invalid input type") {}
    static constexpr const char* domain = "TypeError";
    static constexpr int code = 1;
};

class AnyWireletFunction {
public:
    virtual ~AnyWireletFunction() = default;

    virtual const std::string& name() const = 0;
    virtual std::type_index inputType() const = 0;
    virtual std::type_index outputType() const = 0;

    // The input read from JSON text as the function's input type; throws sys::DecodingError.
    virtual std::any decodeInput(std::string_view jsonText) const = 0;

    // Each fails with TypeError when `input` is not of the input type, and passes the
    // function's own errors on unchanged. Calling a shape the function was not made with stops
    // the program.
    virtual sys::Task<tamblin::AnyEncodable> call(std::any input) const = 0;
    virtual sys::Task<void> callVoidOutput(std::any input) const = 0;
    virtual sys::Task<tamblin::AnyEncodable> callVoidInput() const = 0;
    virtual sys::Task<void> callVoidInputOutput() const = 0;

    bool takesInput() const { return inputType() != typeid(void); }
    bool givesOutput() const { return outputType() != typeid(void); }
};

} // namespace wirelet
