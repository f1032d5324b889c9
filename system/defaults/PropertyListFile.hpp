// The text form in which the user-defaults stand-in keeps a dictionary of property-list values
// on disk: JSON in which every value is an object of one member naming its kind ("string",
// "integer", "real", "bool", "date", "data", "array", "dictionary"), so that dates, bytes and
// numbers read back as the kind they were written as.
#pragma once

#include "system/defaults/PropertyListValue.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

namespace sys {

class PropertyListFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace PropertyListFile {

std::string write(const PropertyListValue::Dictionary& dictionary);
// Throws PropertyListFileError when the text is not a dictionary in this form.
PropertyListValue::Dictionary read(std::string_view text);

} // namespace PropertyListFile
} // namespace sys
