// The text form in which the user-defaults stand-in keeps a dictionary of property-list values
// on disk: JSON in which every value is an object of one member naming its kind ("string",
// "integer", "real", "bool", "date", "data", "array", "dictionary"), so that dates, bytes and
// numbers read back as the kind they were written as. A real or a date that is not finite is
// written as the text "nan", "inf" or "-inf"; texts that are not UTF-8 are written with U+FFFD.
#pragma once

#include "system/defaults/PropertyListValue.hpp"

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sys {

class PropertyListFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace PropertyListFile {

// The top-level entries of a file read one by one.
struct Members {
    PropertyListValue::Dictionary values;
    // The JSON text of each entry that is not a value in this form, by key, so that it can be
    // written back unchanged.
    std::map<std::string, std::string> unreadable;
};

// `unreadable` entries are written as they are, after the values of other keys.
std::string write(const PropertyListValue::Dictionary& dictionary,
                  const std::map<std::string, std::string>& unreadable = {});

// The text of one entry of a file ("key":value), so that a file can be put together from
// entries encoded once each; `object` joins them, in key order, into the file's text.
std::string member(const std::string& key, const PropertyListValue& value);
// An entry whose value is kept as the JSON text it was read as.
std::string memberOfText(const std::string& key, const std::string& valueText);
template <class Members>
std::string object(const Members& members) {
    std::size_t size = 2;
    for (const auto& [key, text] : members) {
        size += text->size() + 1;
    }
    std::string joined;
    joined.reserve(size);
    joined += '{';
    for (const auto& [key, text] : members) {
        joined.append(joined.size() > 1 ? "," : "").append(*text);
    }
    return joined += '}';
}
// Throws PropertyListFileError when the text is not a dictionary in this form.
PropertyListValue::Dictionary read(std::string_view text);
// Throws PropertyListFileError only when the text is not a JSON object; an entry that is not a
// value in this form costs that entry only.
Members readMembers(std::string_view text);

} // namespace PropertyListFile
} // namespace sys
