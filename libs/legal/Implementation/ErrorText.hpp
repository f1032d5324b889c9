// The readable description of an error the legal calls end with.
#pragma once

#include <exception>
#include <string>

namespace torvlegal {

// The backend client's description of its errors, the message of any other exception.
std::string errorText(const std::exception_ptr& error);

} // namespace torvlegal
