/*
 * Converts JSONValue trees from and to decoder containers, JSON text and debug text, and compares
 * and hashes them. Values come in by two routes: the decoding constructor probes a decoder case by
 * case, while readJSONText feeds parser events to a ValueReader, which builds the tree on a stack
 * of open containers. Both send texts through readDate. On the way out, encode, writeJSONText and
 * description branch on the payload's case and recurse into lists and objects. Equality and hash
 * have to change together, since values that compare equal must feed the hasher the same input.
 */
#include "libs/foundation/JSONValue.hpp"

#include "libs/foundation/DebugText.hpp"
#include "system/foundation/NumberDescription.hpp"
#include "system/foundation/Unicode.hpp"
#include "system/runtime/Fatal.hpp"

#include <bit>
#include <cmath>
#include <utility>

namespace tamblin {
namespace {

// Reads a date only from texts that start with a numeric character, so ordinary texts never
// reach the formatters.
std::optional<JSONValue::Date> readDate(const std::string& text) {
    if (!sys::unicode::startsWithNumericCharacter(text)) {
        return std::nullopt;
    }
    for (const JSONValue::DateFormat format : JSONValue::allDateFormats) {
        // The first format that parses wins and is kept with the date, so writing the value later
        // uses the same pattern. For example, 2024-01-05T10:00:00+0000 fits the seconds pattern
        // and 2024-01-05T10:00:00.250+0000 the milliseconds one.
        if (const auto date = JSONValue::formatter(format).date(text)) {
            return JSONValue::Date{*date, format};
        }
    }
    return std::nullopt;
}

// A text value: a date when it reads as one, else the text.
JSONValue textValue(std::string text) {
    if (const auto date = readDate(text)) {
        return JSONValue::date(date->date, date->format);
    }
    return JSONValue::string(std::move(text));
}

// Builds the value from the parser's events by the rules of the decoding constructor: numbers
// that are whole and within the signed 64-bit range as integers, other numbers as doubles, texts
// that read as dates as dates, and the last of repeated keys, as the document tree keeps it.
class ValueReader {
public:
    JSONValue result;

    bool null() { return add(JSONValue::null()); }
    bool boolean(bool value) { return add(JSONValue::bool_(value)); }
    bool number_integer(std::int64_t value) { return add(JSONValue::int_(value)); }
    bool number_unsigned(std::uint64_t value) {
        // 9223372036854775807 still fits and stays an integer; 9223372036854775808 becomes a
        // double, because the cast to a signed integer would turn it negative.
        return add(std::in_range<std::int64_t>(value)
                       ? JSONValue::int_(static_cast<std::int64_t>(value))
                       : JSONValue::double_(static_cast<double>(value)));
    }
    bool number_float(double value, const std::string&) {
        // A number written as 3.0 arrives here but is held as the integer 3, so it is later
        // written without a fraction. The number's source text is not kept.
        const auto whole = sys::Decoder::wholeNumber(value);
        return add(whole ? JSONValue::int_(*whole) : JSONValue::double_(value));
    }
    bool string(std::string& text) { return add(textValue(std::move(text))); }
    bool binary(sys::JSONNode::binary_t&) { return false; } // JSON text holds none
    bool start_object(std::size_t) {
        open_.push_back(Open{JSONValue::Object{}, {}});
        return true;
    }
    bool key(std::string& key) {
        // The key comes before its value and waits in its object's entry on the stack. A nested
        // container opens an entry of its own, so the outer key is still there when the nested
        // value is finished.
        open_.back().key = std::move(key);
        return true;
    }
    bool end_object() {
        // The members are moved out before pop_back destroys their entry, and add runs after it,
        // so the finished object goes to its parent. Calling add before the pop would put the
        // object into itself.
        auto members = std::move(std::get<JSONValue::Object>(open_.back().container));
        open_.pop_back();
        return add(JSONValue::object(std::move(members)));
    }
    bool start_array(std::size_t) {
        open_.push_back(Open{JSONValue::Array{}, {}});
        return true;
    }
    bool end_array() {
        auto elements = std::move(std::get<JSONValue::Array>(open_.back().container));
        open_.pop_back();
        return add(JSONValue::array(std::move(elements)));
    }
    // Control never goes back to the parser from here, so a half-built result is not handed out.
    [[noreturn]] bool parse_error(std::size_t, const std::string&,
                                  const sys::JSONNode::exception& error) {
        sys::JSONDecoder::refuse(error);
    }

private:
    struct Open {
        std::variant<JSONValue::Object, JSONValue::Array> container;
        std::string key; // of the next member, in an object
    };

    // Places a finished value in the innermost open container, or in result when none is open. For
    // {"a":[1]}, the 1 goes into the list, the list goes under "a" once it closes, and the object
    // becomes the result.
    bool add(JSONValue value) {
        if (open_.empty()) {
            result = std::move(value);
        } else if (auto* members = std::get_if<JSONValue::Object>(&open_.back().container)) {
            // Assigning over an existing entry is what makes the last repeated key count:
            // {"a":1,"a":2} gives 2.
            members->insert_or_assign(std::move(open_.back().key), std::move(value));
        } else {
            std::get<JSONValue::Array>(open_.back().container).push_back(std::move(value));
        }
        return true;
    }

    // Containers whose end has not been reached, outermost first. The end handlers and key rely on
    // the last entry being the container the parser is in.
    std::vector<Open> open_;
};

std::uint64_t doubleBits(double value) {
    return std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value);
}

// String values show their text unchanged between quotes; object keys are escaped.
struct Describer {
    std::string operator()(const std::string& text) const { return "\"" + text + "\""; }
    std::string operator()(std::int64_t value) const { return std::to_string(value); }
    std::string operator()(double value) const { return sys::description(value); }
    std::string operator()(bool value) const { return value ? "true" : "false"; }
    std::string operator()(const JSONValue::Object& members) const {
        if (members.empty()) {
            // Keeps an empty object distinct from an empty list, which prints as [].
            return "[:]";
        }
        std::string text = "[";
        for (const auto& [key, value] : members) {
            if (text.size() > 1) {
                text += ", ";
            }
            text += debugQuoted(key) + ": " + value.description();
        }
        return text + "]";
    }
    std::string operator()(const JSONValue::Array& elements) const {
        std::string text = "[";
        for (const JSONValue& element : elements) {
            if (text.size() > 1) {
                text += ", ";
            }
            text += element.description();
        }
        return text + "]";
    }
    std::string operator()(const JSONValue::Date& date) const {
        // A date prints without quotes, which tells it apart from a string with the same text.
        return JSONValue::formatter(date.format).string(date.date);
    }
    std::string operator()(JSONValue::Null) const { return "nil"; }
};

} // namespace

// Both formatters are built once, on the first call, whichever format is asked for. A further
// format needs an entry in allDateFormats and a choice here, as anything but iso8601 gets the
// milliseconds formatter.
const sys::DateFormatter& JSONValue::formatter(DateFormat format) {
    static const sys::DateFormatter seconds("yyyy-MM-dd'T'HH:mm:ssZ", "en_US_POSIX", "UTC");
    static const sys::DateFormatter milliseconds("yyyy-MM-dd'T'HH:mm:ss.SSSZ", "en_US_POSIX",
                                                 "UTC");
    return format == DateFormat::iso8601 ? seconds : milliseconds;
}

JSONValue
JSONValue::object(std::initializer_list<std::pair<const std::string, JSONValue>> members) {
    JSONValue value;
    Object& object = value.payload_.emplace<Object>();
    for (const auto& member : members) {
        // insert leaves an existing entry alone and reports false, which is how a repeated key is
        // noticed.
        if (!object.insert(member).second) {
            sys::fatal("Dictionary literal contains duplicate keys");
        }
    }
    return value;
}

JSONValue::JSONValue(const sys::Decoder& decoder) {
    // Each reading is tested for being present, not for its value, so 0 and false are accepted as
    // well. Integers are asked for before doubles so that a whole number such as 3 gets the
    // integer case.
    if (const auto integer = decoder.readInteger()) {
        payload_ = *integer;
    } else if (const auto number = decoder.readDouble()) {
        payload_ = *number;
    } else if (const auto flag = decoder.readBool()) {
        payload_ = *flag;
    } else if (decoder.isKeyedContainer()) {
        Object members;
        decoder.forEachMember([&](const std::string& key, const sys::Decoder& value) {
            // The end hint makes insertion cheap when keys arrive in ascending order; in another
            // order a key still lands in its sorted place.
            members.emplace_hint(members.end(), key, JSONValue(value));
        });
        payload_ = std::move(members);
    } else if (decoder.isUnkeyedContainer()) {
        Array elements;
        decoder.forEachElement(
            [&](const sys::Decoder& element) { elements.emplace_back(JSONValue(element)); });
        payload_ = std::move(elements);
    } else if (const std::string* text = decoder.readString()) {
        // The same date test as in textValue, so both ways of decoding agree on which texts become
        // dates.
        if (const auto date = readDate(*text)) {
            payload_ = *date;
        } else {
            payload_ = *text;
        }
    } else if (decoder.decodeNil()) {
        payload_ = Null{};
    } else {
        throw decoder.typeMismatch("JSONValue", "Not a JSON");
    }
}

JSONValue JSONValue::readJSONText(std::string_view text) {
    ValueReader reader;
    sys::JSONDecoder::read(text, reader);
    // The result is a member, not a local variable, so without the explicit move the whole tree
    // would be copied.
    return std::move(reader.result);
}

void JSONValue::encode(sys::Encoder& encoder) const {
    std::visit(
        [&](const auto& value) {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::same_as<Case, Date>) {
                // A date leaves as text in its own format, so decoding that text can give the date
                // case back.
                encoder.encode(formatter(value.format).string(value.date));
            } else if constexpr (std::same_as<Case, Null>) {
                encoder.encodeNil();
            } else {
                encoder.encode(value);
            }
        },
        payload_);
}

// Appends to out without clearing it. After false, out holds an unfinished text that the caller
// must discard: a list of 1 and infinity leaves "[1," behind.
bool JSONValue::writeJSONText(std::string& out) const {
    return std::visit(
        [&](const auto& value) {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::same_as<Case, std::string>) {
                sys::JSONEncoder::appendText(value, out);
            } else if constexpr (std::same_as<Case, std::int64_t>) {
                sys::JSONEncoder::appendNumber(value, out);
            } else if constexpr (std::same_as<Case, double>) {
                if (!std::isfinite(value)) {
                    // JSON has no notation for infinity or NaN. The false passes up through every
                    // enclosing list and object.
                    return false;
                }
                sys::JSONEncoder::appendNumber(value, out);
            } else if constexpr (std::same_as<Case, bool>) {
                out += value ? "true" : "false";
            } else if constexpr (std::same_as<Case, Object>) {
                return writeJSONText(value, out);
            } else if constexpr (std::same_as<Case, Array>) {
                out += '[';
                for (std::size_t i = 0; i < value.size(); ++i) {
                    if (i > 0) {
                        out += ',';
                    }
                    if (!value[i].writeJSONText(out)) {
                        return false;
                    }
                }
                out += ']';
            } else if constexpr (std::same_as<Case, Date>) {
                sys::JSONEncoder::appendText(formatter(value.format).string(value.date), out);
            } else {
                // Null is the one case left for this branch; a case added to Payload without a
                // branch of its own would be written as null too.
                out += "null";
            }
            return true;
        },
        payload_);
}

bool JSONValue::writeJSONText(const Object& members, std::string& out) {
    // The map's order is the order of the keys' bytes, as the encoder writes them.
    out += '{';
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it != members.begin()) {
            out += ',';
        }
        sys::JSONEncoder::appendText(it->first, out);
        out += ':';
        if (!it->second.writeJSONText(out)) {
            return false;
        }
    }
    out += '}';
    return true;
}

bool operator==(const JSONValue& left, const JSONValue& right) {
    // Values of different cases are unequal, so integer 1 differs from double 1.0. The check also
    // guarantees that std::get on the right side finds the same case.
    if (left.payload_.index() != right.payload_.index()) {
        return false;
    }
    return std::visit(
        [&](const auto& value) {
            using Case = std::decay_t<decltype(value)>;
            const Case& other = std::get<Case>(right.payload_);
            if constexpr (std::same_as<Case, std::string>) {
                // Texts that differ only in composition are equal, such as an accented letter
                // written as one code point or as a letter with a combining mark.
                return sys::unicode::canonicallyEqual(value, other);
            } else if constexpr (std::same_as<Case, JSONValue::Object>) {
                if (value.size() != other.size()) {
                    return false;
                }
                for (const auto& [key, member] : value) {
                    // As the sizes match, finding each left key on the right also shows that the
                    // right has no further keys.
                    const auto found = other.find(key);
                    if (found == other.end() || !(found->second == member)) {
                        return false;
                    }
                }
                return true;
            } else if constexpr (std::same_as<Case, JSONValue::Date>) {
                // The same instant in two different formats counts as two different values.
                return value.date == other.date && value.format == other.format;
            } else if constexpr (std::same_as<Case, JSONValue::Null>) {
                return true;
            } else {
                return value == other;
            }
        },
        left.payload_);
}

void JSONValue::hash(sys::Hasher& hasher) const {
    // The case index keeps integer 1 and true apart, and it is the whole contribution of null,
    // which has no branch below.
    hasher.combine(payload_.index());
    std::visit(
        [&](const auto& value) {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::same_as<Case, std::string>) {
                // Hashing the canonical form gives texts that operator== treats as equal the same
                // bytes.
                hasher.combineBytes(sys::unicode::canonicalForm(value));
            } else if constexpr (std::same_as<Case, std::int64_t>) {
                hasher.combine(static_cast<std::uint64_t>(value));
            } else if constexpr (std::same_as<Case, double>) {
                hasher.combine(doubleBits(value));
            } else if constexpr (std::same_as<Case, bool>) {
                hasher.combine(value ? 1 : 0);
            } else if constexpr (std::same_as<Case, Array>) {
                // The length marks where a list ends. Without it, [[1],2] and [[1,2]] would feed
                // the same sequence.
                hasher.combine(value.size());
                for (const JSONValue& element : value) {
                    element.hash(hasher);
                }
            } else if constexpr (std::same_as<Case, Object>) {
                // Entries hash separately and combine by exclusive-or, so order does not matter.
                std::uint64_t entries = 0;
                for (const auto& [key, member] : value) {
                    // Starting each entry from the same seed makes its hash depend on its own key
                    // and value alone, not on the entries before it.
                    sys::Hasher entry(hasher.seed());
                    entry.combineBytes(sys::unicode::canonicalForm(key));
                    member.hash(entry);
                    entries ^= entry.finalize();
                }
                hasher.combine(entries);
            } else if constexpr (std::same_as<Case, Date>) {
                hasher.combine(doubleBits(value.date.timeIntervalSinceReferenceDate));
                hasher.combine(static_cast<std::uint64_t>(value.format));
            }
        },
        payload_);
}

std::uint64_t JSONValue::hashValue() const {
    sys::Hasher hasher;
    hash(hasher);
    return hasher.finalize();
}

std::string JSONValue::description() const {
    // Containers call description on their elements, so a list of 1 and "x" prints as [1, "x"].
    return std::visit(Describer{}, payload_);
}

} // namespace tamblin
