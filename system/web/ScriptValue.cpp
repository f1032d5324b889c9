/*
 * Turns JSON text into a ScriptValue by feeding the reader's events to a builder. Containers still
 * being filled wait on a stack, innermost last. A finished value goes into the innermost one, or
 * becomes the result when none is open.
 */
#include "system/web/ScriptValue.hpp"

#include "system/foundation/JSONDecoder.hpp"

#include <cstdint>
#include <utility>

namespace sys::web {

namespace {

// Builds the value from the JSON reader's events without recursion; the reader has already
// refused text nested too deep.
class ValueReader {
public:
    ScriptValue result;

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    // Every number is stored as a double, so integers beyond 2^53 in size may be rounded.
    bool number_integer(std::int64_t value) { return add(static_cast<double>(value)); }
    bool number_unsigned(std::uint64_t value) { return add(static_cast<double>(value)); }
    bool number_float(double value, const std::string&) { return add(value); }
    bool string(std::string& text) { return add(std::move(text)); }
    bool binary(sys::JSONNode::binary_t&) { return false; } // JSON text holds none
    bool start_object(std::size_t) {
        open_.push_back(Open{ScriptValue::Map{}, {}});
        return true;
    }
    bool key(std::string& key) {
        open_.back().key = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) {
        open_.push_back(Open{ScriptValue::List{}, {}});
        return true;
    }
    bool end_array() { return close(); }
    [[noreturn]] bool parse_error(std::size_t, const std::string&,
                                  const sys::JSONNode::exception& error) {
        sys::JSONDecoder::refuse(error);
    }

private:
    struct Open {
        std::variant<ScriptValue::Map, ScriptValue::List> container;
        std::string key; // of the next member, in a map
    };

    // The container is moved out and popped before it is added, so that it lands in its parent and
    // not in itself. For [[1]], the inner list holding 1 is popped and then appended to the outer
    // one, which becomes the result when it closes in turn.
    bool close() {
        auto container = std::move(open_.back().container);
        open_.pop_back();
        return std::visit([this](auto& value) { return add(std::move(value)); }, container);
    }

    bool add(ScriptValue value) {
        if (open_.empty()) {
            result = std::move(value);
        } else if (auto* members = std::get_if<ScriptValue::Map>(&open_.back().container)) {
            // When a key occurs twice in an object, the later value replaces the earlier one.
            members->insert_or_assign(std::move(open_.back().key), std::move(value));
        } else {
            std::get<ScriptValue::List>(open_.back().container).push_back(std::move(value));
        }
        return true;
    }

    std::vector<Open> open_;
};

} // namespace

ScriptValue ScriptValue::readJSONText(std::string_view text) {
    ValueReader reader;
    sys::JSONDecoder::read(text, reader);
    return std::move(reader.result);
}

} // namespace sys::web
