// The table of known device models: readable name and model number by hardware model
// identifier ("iPhone8,4" is "iPhone SE", model 11).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qelt {

struct DeviceModel {
    std::string_view identifier;
    std::string_view name;
    int number;
};

// The row of the identifier; nothing for one the table does not know.
std::optional<DeviceModel> deviceModelForIdentifier(std::string_view identifier);

} // namespace qelt
