/*
 * Maps methods to their names and back through one table: a name is found by index, a method by
 * searching the rows.
 */
#include "libs/backend/Interface/HTTPRequest.hpp"

#include <array>

namespace kestrin {
namespace {

using Method = HTTPRequest::Method;

// Rows must keep the order of the `Method` enumerators, because `rawValue` uses the enumerator's
// number as the index: `get` is 2, the third row.
constexpr std::array<std::pair<Method, std::string_view>, 10> methodNames{{
    {Method::connect, "connect"},
    {Method::delete_, "delete"},
    {Method::get, "get"},
    {Method::head, "head"},
    {Method::options, "options"},
    {Method::patch, "patch"},
    {Method::post, "post"},
    {Method::put, "put"},
    {Method::query, "query"},
    {Method::trace, "trace"},
}};

} // namespace

std::string_view rawValue(Method method) {
    return methodNames[static_cast<std::size_t>(method)].second;
}

std::optional<Method> methodFromRawValue(std::string_view text) {
    for (const auto& [method, name] : methodNames) {
        if (name == text) {
            return method;
        }
    }
    return std::nullopt;
}

} // namespace kestrin
