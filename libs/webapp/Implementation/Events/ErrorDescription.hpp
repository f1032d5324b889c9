// The readable text of a caught error, as the host's events report it.
#pragma once

#include <exception>
#include <string>

namespace wirelet {

// The error's own text (what()), or "Unknown error" for an exception of no standard type.
std::string localizedDescription(const std::exception_ptr& error);

} // namespace wirelet
