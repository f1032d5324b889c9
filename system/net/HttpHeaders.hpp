// Stands for the header fields of the platform's HTTP requests and responses.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sys::net {

/// Header fields in the order they were first added. Names match without regard to case and
/// keep the spelling they were first added with; one name holds one value. Looking up, setting
/// and adding a field take the same time however many fields there are.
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
    /// Continues the value of `name` with `text`, a space between where both have text, as a
    /// folded line of a reply continues the field above it; a name not present is left absent.
    /// Takes time in the size of `text` alone.
    void continueValue(std::string_view name, std::string_view text);
    void remove(std::string_view name);

    const std::vector<Field>& fields() const noexcept { return fields_; }
    bool empty() const noexcept { return fields_.empty(); }

    friend bool operator==(const HttpHeaders& a, const HttpHeaders& b) {
        return a.fields_ == b.fields_;
    }

private:
    Field* find(std::string_view name);
    const Field* find(std::string_view name) const;
    void append(std::string_view name, std::string_view value);

    std::vector<Field> fields_;
    // Each field's place in `fields_`, by its name in lower case.
    std::unordered_map<std::string, std::size_t> places_;
};

} // namespace sys::net
