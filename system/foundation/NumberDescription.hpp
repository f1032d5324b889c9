// Stands for the platform's standard text of a 64-bit floating-point number.
#pragma once

#include <string>

namespace sys {

// The shortest decimal form that reads back as the same number, always with a fraction or an
// exponent: 1.0, 0.5, 1e-05, 1e+16, 123456.0; "nan", "inf" and "-inf" for the non-finite values.
std::string description(double value);

} // namespace sys
