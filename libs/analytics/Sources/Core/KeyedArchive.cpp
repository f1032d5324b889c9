#include "libs/analytics/Sources/Core/KeyedArchive.hpp"

#include "libs/analytics/Sources/Core/BinaryPropertyListShape.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>
#include <string>
#include <vector>

namespace vesko {
namespace {

using tamblin::JSONValue;

constexpr int maximumDepth = 512;
// A legacy item is a small dictionary: these bound what a hostile one unfolds into (the
// property-list reader copies a shared object at every use, as does the tree made here).
constexpr std::size_t maximumValues = 100'000;
constexpr std::uint64_t maximumBytes = 4u * 1024 * 1024;

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};

// Thrown inside the walk when the archive is malformed; caught at the top.
struct Malformed {};

std::string text(plist_t node) {
    std::uint64_t length = 0;
    const char* pointer = plist_get_string_ptr(node, &length);
    return pointer ? std::string(pointer, length) : std::string();
}

// The items of a property-list array, in order, read once (a positional read walks the list).
std::vector<plist_t> items(plist_t list) {
    std::vector<plist_t> result;
    result.reserve(plist_array_get_size(list));
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(list, &iterator);
    for (plist_t item = nullptr;;) {
        plist_array_next_item(list, iterator, &item);
        if (!item) {
            break;
        }
        result.push_back(item);
    }
    std::free(iterator);
    return result;
}

class GraphReader {
public:
    explicit GraphReader(plist_t objects)
        : objects_(items(objects))
        , onPath_(objects_.size(), false)
        , converted_(objects_.size()) {}

    // The value a reference names; nothing for nil and for kinds without a conversion. Each
    // object is converted once: met again, its conversion is copied into the tree and its
    // values and bytes are counted again in the limits, so the tree stays within them.
    std::optional<JSONValue> resolve(plist_t reference, int depth) {
        if (plist_get_node_type(reference) != PLIST_UID) {
            throw Malformed{};
        }
        std::uint64_t index = 0;
        plist_get_uid_val(reference, &index);
        if (index >= objects_.size()) {
            throw Malformed{};
        }
        if (index == 0) {
            return std::nullopt; // "$null", the archive's nil
        }
        if (const auto& known = converted_[index]) {
            deepest_ = std::max(deepest_, depth + known->height - 1);
            produced_ += known->values;
            bytes_ += known->bytes;
            checkLimits();
            return known->value;
        }
        if (onPath_[index] || depth > maximumDepth) {
            throw Malformed{};
        }
        ++produced_;
        checkLimits();
        const std::size_t producedBefore = produced_ - 1;
        const std::uint64_t bytesBefore = bytes_;
        const int deepestBefore = deepest_;
        deepest_ = depth;
        onPath_[index] = true;
        auto value = object(objects_[index], depth);
        onPath_[index] = false;
        converted_[index] = Conversion{value, produced_ - producedBefore, bytes_ - bytesBefore,
                                       deepest_ - depth + 1};
        deepest_ = std::max(deepest_, deepestBefore);
        return value;
    }

    std::optional<JSONValue> object(plist_t node, int depth) {
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return JSONValue::bool_(value != 0);
        }
        case PLIST_UINT: {
            std::uint64_t value = 0;
            plist_get_uint_val(node, &value);
            // Eight-byte integers of a binary property list are signed.
            return JSONValue::int_(static_cast<std::int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return number(value);
        }
        case PLIST_STRING:
            return counted(text(node));
        case PLIST_DICT:
            return archivedObject(node, depth);
        default:
            return std::nullopt; // dates, data and plain arrays are not archived values
        }
    }

private:
    void checkLimits() const {
        if (deepest_ > maximumDepth || produced_ > maximumValues || bytes_ > maximumBytes) {
            throw Malformed{};
        }
    }

    JSONValue counted(std::string text) {
        bytes_ += text.size();
        checkLimits();
        return JSONValue::string(std::move(text));
    }

    static JSONValue number(double value) {
        if (std::isfinite(value) && value == std::trunc(value) && value >= -0x1p63 &&
            value < 0x1p63) {
            return JSONValue::int_(static_cast<std::int64_t>(value));
        }
        return JSONValue::double_(value);
    }

    std::string className(plist_t node) {
        plist_t reference = plist_dict_get_item(node, "$class");
        if (!reference || plist_get_node_type(reference) != PLIST_UID) {
            throw Malformed{};
        }
        std::uint64_t index = 0;
        plist_get_uid_val(reference, &index);
        if (index == 0 || index >= objects_.size()) {
            throw Malformed{};
        }
        plist_t description = objects_[index];
        plist_t name = plist_get_node_type(description) == PLIST_DICT
                           ? plist_dict_get_item(description, "$classname")
                           : nullptr;
        if (!name || plist_get_node_type(name) != PLIST_STRING) {
            throw Malformed{};
        }
        return text(name);
    }

    static std::vector<plist_t> references(plist_t node, const char* key) {
        plist_t list = plist_dict_get_item(node, key);
        if (!list || plist_get_node_type(list) != PLIST_ARRAY) {
            throw Malformed{};
        }
        return items(list);
    }

    std::optional<JSONValue> archivedObject(plist_t node, int depth) {
        const std::string name = className(node);
        if (name == "NSNull") {
            return JSONValue::null();
        }
        if (plist_t string = plist_dict_get_item(node, "NS.string")) {
            if (plist_get_node_type(string) != PLIST_STRING) {
                throw Malformed{};
            }
            return counted(text(string));
        }
        if (plist_dict_get_item(node, "NS.keys")) {
            const auto keys = references(node, "NS.keys");
            const auto values = references(node, "NS.objects");
            if (keys.size() != values.size()) {
                throw Malformed{};
            }
            JSONValue::Object members;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                auto key = resolve(keys[i], depth + 1);
                auto value = resolve(values[i], depth + 1);
                if (!key || !value || !std::holds_alternative<std::string>(key->payload())) {
                    continue;
                }
                members.insert_or_assign(std::get<std::string>(key->payload()), std::move(*value));
            }
            return JSONValue::object(std::move(members));
        }
        if (plist_dict_get_item(node, "NS.objects")) {
            JSONValue::Array elements;
            for (plist_t reference : references(node, "NS.objects")) {
                if (auto value = resolve(reference, depth + 1)) {
                    elements.push_back(std::move(*value));
                }
            }
            return JSONValue::array(std::move(elements));
        }
        return std::nullopt; // some other archived object: no conversion
    }

    // A converted object, with the values and bytes of text it unfolds into and its levels.
    struct Conversion {
        std::optional<JSONValue> value;
        std::size_t values;
        std::uint64_t bytes;
        int height;
    };

    std::vector<plist_t> objects_;
    std::vector<bool> onPath_;
    std::vector<std::optional<Conversion>> converted_;
    std::size_t produced_ = 0;
    std::uint64_t bytes_ = 0;
    int deepest_ = 0; // the deepest level reached by the reading under way
};

} // namespace

std::optional<JSONValue::Object> unarchiveKeyedDictionary(const sys::Data& bytes) {
    if (bytes.size() < 8 || bytes.size() > std::numeric_limits<std::uint32_t>::max() ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()), 6) != "bplist") {
        return std::nullopt;
    }
    // libplist reads nested containers recursively and unfolds shared ones: the frame is
    // checked first, so that no file can exhaust the stack or the memory inside it.
    if (!hasSoundBinaryPropertyListShape(bytes, {maximumDepth, maximumValues, maximumBytes})) {
        return std::nullopt;
    }
    plist_t parsed = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::uint32_t>(bytes.size()), &parsed);
    const std::unique_ptr<void, PlistDeleter> root(parsed);
    if (!parsed || plist_get_node_type(parsed) != PLIST_DICT) {
        return std::nullopt;
    }
    plist_t objects = plist_dict_get_item(parsed, "$objects");
    plist_t top = plist_dict_get_item(parsed, "$top");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !top ||
        plist_get_node_type(top) != PLIST_DICT) {
        return std::nullopt;
    }
    plist_t rootReference = plist_dict_get_item(top, "root");
    if (!rootReference) {
        return std::nullopt;
    }
    try {
        GraphReader reader(objects);
        auto value = reader.resolve(rootReference, 0);
        if (!value || !std::holds_alternative<JSONValue::Object>(value->payload())) {
            return std::nullopt;
        }
        return std::get<JSONValue::Object>(value->payload());
    } catch (const Malformed&) {
        return std::nullopt;
    }
}

} // namespace vesko
