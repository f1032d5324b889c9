/*
 * Evaluates, prints and combines linear expressions. The compound operators do the arithmetic: the
 * free operators take an operand by value, change that copy and return it, so the caller's
 * expressions stay as they were. Adding appends the other side's terms without merging like ones.
 */
#include "system/ui/layout/Expression.hpp"

#include <cmath>
#include <sstream>

namespace sys::ui::layout {

double Expression::value() const {
    double result = constant_;
    for (const auto& term : terms_) {
        result += term.coefficient * term.variable.value();
    }
    return result;
}

std::string Expression::description() const {
    std::ostringstream out;
    bool first = true;
    // The first item gets a bare minus or nothing, later ones a spaced sign, so numbers are
    // printed by absolute value: 2 and -8 give "2 * width - 8".
    auto sign = [&](double number) {
        if (first) {
            out << (number < 0 ? "-" : "");
        } else {
            out << (number < 0 ? " - " : " + ");
        }
        first = false;
    };
    for (const auto& term : terms_) {
        sign(term.coefficient);
        if (std::abs(term.coefficient) != 1.0) {
            out << std::abs(term.coefficient) << " * ";
        }
        out << (term.variable.name().empty() ? "?" : term.variable.name());
    }
    // A zero constant is left out unless no term was printed, so an empty expression reads "0".
    if (constant_ != 0.0 || first) {
        sign(constant_);
        out << std::abs(constant_);
    }
    return out.str();
}

Expression& Expression::operator+=(const Expression& other) {
    terms_.insert(terms_.end(), other.terms_.begin(), other.terms_.end());
    constant_ += other.constant_;
    return *this;
}

Expression& Expression::operator*=(double factor) {
    for (auto& term : terms_) {
        term.coefficient *= factor;
    }
    constant_ *= factor;
    return *this;
}

Expression operator+(Expression left, const Expression& right) {
    return left += right;
}

Expression operator-(Expression left, const Expression& right) {
    // x - x keeps two terms, 1 and -1.
    return left += -right;
}

Expression operator-(Expression expression) {
    return expression *= -1.0;
}

Expression operator*(Expression expression, double factor) {
    return expression *= factor;
}

Expression operator*(double factor, Expression expression) {
    return expression *= factor;
}

Expression operator/(Expression expression, double divisor) {
    return expression *= 1.0 / divisor;
}

} // namespace sys::ui::layout
