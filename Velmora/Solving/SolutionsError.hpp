// A failure of the solutions repository, carried as its message text.
#pragma once

#include <stdexcept>

namespace velmora {

/// "Error with code 503", "no solutions", "response is nil", "No steps", or the service's
/// "(step-by-step solution unavailable)".
class SolutionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace velmora
