// How a caller describes one backend call: path, method, query, JSON body, extra headers and
// the type its successful reply body decodes into.
#pragma once

#include "libs/foundation/JSONValue.hpp"
#include "system/foundation/Data.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/TypeName.hpp"

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace kestrin {

struct HTTPRequest {
    enum class Method { connect, delete_, get, head, options, patch, post, put, query, trace };

    // A decodable type, type-erased: its identity, its name and its JSON decoding.
    struct ResponseType {
        std::type_index id;
        std::string name;
        std::function<std::any(const sys::Data&)> decode; // throws the decoder's error

        template <class T>
        static ResponseType of() {
            return ResponseType{std::type_index(typeid(T)), sys::unqualifiedTypeName<T>(),
                                [](const sys::Data& body) -> std::any {
                                    return sys::JSONDecoder().decode<T>(body);
                                }};
        }
        template <class T>
        bool is() const {
            return id == std::type_index(typeid(T));
        }
    };

    std::string path;
    Method method = Method::get;
    std::map<std::string, std::string> queryParameters;
    tamblin::JSONValue::Object bodyParameters;
    std::map<std::string, std::string> additionalHeaders;
    ResponseType responseType;
};

// The lower-case name: "get", "post", …
std::string_view rawValue(HTTPRequest::Method method);
// Exact, case-sensitive match of a raw value; any other text gives none.
std::optional<HTTPRequest::Method> methodFromRawValue(std::string_view text);

} // namespace kestrin
