// Test support: sets or clears an environment variable for the life of the value, then puts
// back what was there.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace sys::testing {

class ScopedEnvironmentVariable {
public:
    // A null `value` clears the variable.
    ScopedEnvironmentVariable(std::string name, const char* value)
        : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) {
            old_ = old;
        }
        value ? ::setenv(name_.c_str(), value, 1) : ::unsetenv(name_.c_str());
    }
    ~ScopedEnvironmentVariable() {
        old_ ? ::setenv(name_.c_str(), old_->c_str(), 1) : ::unsetenv(name_.c_str());
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace sys::testing
