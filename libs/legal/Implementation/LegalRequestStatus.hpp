// Where the legal screen's acceptance request stands.
#pragma once

#include <variant>

namespace torvlegal {

struct LegalRequestStatus {
    // A send runs; `longRequestTimerExpired` once it has run 2 s.
    struct Ongoing {
        bool longRequestTimerExpired = false;
        friend bool operator==(const Ongoing&, const Ongoing&) = default;
    };
    struct Idle {
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    struct Success {
        friend bool operator==(const Success&, const Success&) = default;
    };
    struct Failure {
        friend bool operator==(const Failure&, const Failure&) = default;
    };

    std::variant<Ongoing, Idle, Success, Failure> value = Idle{};

    // Idle or failure: the user may (again) accept.
    bool acceptsTaps() const {
        return std::holds_alternative<Idle>(value) || std::holds_alternative<Failure>(value);
    }
    friend bool operator==(const LegalRequestStatus&, const LegalRequestStatus&) = default;
};

} // namespace torvlegal
