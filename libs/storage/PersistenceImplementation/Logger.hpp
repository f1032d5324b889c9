// The persistence logger: told what a storage's successful reads and writes carried.
#pragma once

#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace persistenceimplementation {

// The usual text of a value: what `operator<<` writes when the type has one, else its JSON.
template <class Value>
std::string describe(const Value& value) {
    if constexpr (requires(std::ostream& out) { out << value; }) {
        std::ostringstream text;
        text << value;
        return text.str();
    } else {
        try {
            return sys::JSONEncoder().encodeToString(value);
        } catch (const sys::EncodingError&) {
            return "a value without a text form";
        }
    }
}

template <class Value>
struct Logger {
    std::function<void(const std::optional<Value>&)> logRead;
    std::function<void(const Value&)> logWrite;

    // One line on the standard output per call: "<readPrefix>: nothing read",
    // "<readPrefix>: <value>" or "<writePrefix>: <value>".
    static Logger console(std::string readPrefix, std::string writePrefix) {
        return Logger{[readPrefix](const std::optional<Value>& read) {
                          std::cout << readPrefix << ": "
                                    << (read ? describe(*read) : std::string("nothing read"))
                                    << '\n';
                      },
                      [writePrefix](const Value& written) {
                          std::cout << writePrefix << ": " << describe(written) << '\n';
                      }};
    }
};

} // namespace persistenceimplementation
