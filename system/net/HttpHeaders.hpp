// Stands for the header fields of the platform's HTTP requests and responses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sys::net {

/// Header fields in the order they were first added. Names match without regard to case and
/// keep the spelling they were first added with; one name holds one value.
class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    /// The value of `name`, or nothing.
    std::optional<std::string> value(std::string_view name) const;
    bool contains(std::string_view name) const { return value(name).has_value(); }
    /// Sets `name` to `value`, replacing a value it had.
    void set(std::string_view name, std::string_view value);
    /// Adds `value` to `name`: a name already present gets ", " and the value appended, as the
    /// platform's requests do.
    void add(std::string_view name, std::string_view value);
    void remove(std::string_view name);

    const std::vector<Field>& fields() const noexcept { return fields_; }
    bool empty() const noexcept { return fields_.empty(); }

    friend bool operator==(const HttpHeaders&, const HttpHeaders&) = default;

private:
    std::vector<Field>::iterator find(std::string_view name);
    std::vector<Field>::const_iterator find(std::string_view name) const;

    std::vector<Field> fields_;
};

} // namespace sys::net
